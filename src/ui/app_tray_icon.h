#pragma once

#include <QObject>

class QSystemTrayIcon;

// The app's one icon in the notification area. More than one feature wants it (on Windows the
// notifications are its balloons; keeping the app running puts "Abrir" and "Sair" on it), and
// each would otherwise bring an icon of its own: it shows while any of them wants it.
class AppTrayIcon : public QObject {
    Q_OBJECT
public:
    enum class Use { Notifications = 0x1, KeepRunning = 0x2 };

    explicit AppTrayIcon(QObject *parent = nullptr);
    ~AppTrayIcon() override;

    QSystemTrayIcon *icon() const { return m_icon; }
    void setWanted(Use use, bool wanted);
    // Unread conversations of the open account, drawn on the icon and said in its tooltip; 0
    // shows the plain logo.
    void setCount(int count);
    int count() const { return m_count; }
    bool isWanted(Use use) const { return m_uses & int(use); }

private:
    QSystemTrayIcon *m_icon;
    int m_uses = 0;
    int m_count = 0;
};

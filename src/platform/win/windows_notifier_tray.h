#pragma once

#include <QObject>
#include <QString>

// The shell's icon in the Windows notification area, which shows our notifications as
// balloons. This layer cannot see widgets, so the shell implements it over QSystemTrayIcon
// and hands it to WindowsNotifier at start-up.
class WindowsNotifierTray : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // False when the icon is not there (notifications off), or the desktop has no notification
    // area or it takes no messages.
    virtual bool isAvailable() const = 0;
    // Replaces the balloon on show, if any.
    virtual void showBalloon(const QString &title, const QString &body) = 0;
    // Takes away every balloon shown, including those kept in the notification centre.
    virtual void withdrawBalloons() = 0;

signals:
    void balloonClicked();
};

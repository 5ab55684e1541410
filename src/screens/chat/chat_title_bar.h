#pragma once

#include <QList>
#include <QWidget>

#include <utility>

class Avatar;
class QAction;
class LiveLine;
class QLabel;
class QMenu;
class QToolButton;

// The title bar of a chat, on the header gradient: back, the contact's avatar and name with the
// live line under it (a tap opens the contact), and the menu of conversation actions.
class ChatTitleBar : public QWidget {
    Q_OBJECT
public:
    ChatTitleBar(const QString &contactName, const QString &contactThumbnail,
                 QWidget *parent = nullptr);

    // The menu's entries in order: the value each returns and its label.
    static QList<std::pair<QString, QString>> menuEntries();

    void setLive(bool live);
    // "digitando…" in place of the live line while the customer types.
    void setTyping(bool typing);
    QLabel *typingLine() const { return m_typing; }
    // In a window of its own, the pop-out entry brings the chat back instead.
    void setPoppedOut(bool out);
    // The contact was renamed while the chat is open.
    void setContactName(const QString &name);
    QString contactName() const { return m_fullName; }
    Avatar *avatar() const { return m_avatar; }
    LiveLine *liveLine() const { return m_liveLine; }
    QToolButton *backButton() const { return m_back; }
    QToolButton *menuButton() const { return m_menuButton; }
    // Shows or hides the context panel; hidden while the chat has no room for it.
    QToolButton *panelButton() const { return m_panelButton; }
    QMenu *menu() const { return m_menu; }

signals:
    void backClicked();
    void contactClicked();
    // An entry of the menu, by its value.
    void menuChosen(const QString &value);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void elideName();

    QAction *m_popOut = nullptr;
    QString m_popOutLabel;

    QString m_fullName;
    QToolButton *m_back;
    Avatar *m_avatar;
    QLabel *m_name;
    LiveLine *m_liveLine;
    QLabel *m_typing;
    QToolButton *m_panelButton;
    QToolButton *m_menuButton;
    QMenu *m_menu;
};

#pragma once

#include <QWidget>

class Navigator;

// The content of the application's window: the one navigator, with the lock gate as its first
// screen. The theme and the text scale reach every screen, dialog and sheet through the
// application's stylesheet, and Escape closes the top route (the navigator binds it).
class RuvChatApp : public QWidget {
    Q_OBJECT
public:
    explicit RuvChatApp(QWidget *parent = nullptr);
    ~RuvChatApp() override;

    Navigator *navigator() const { return m_navigator; }

private:
    Navigator *m_navigator;
};

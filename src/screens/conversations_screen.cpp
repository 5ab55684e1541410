/*
 * Stacks an account-titled bar over empty space, and keeps its own copies of the server and
 * account for callers to read.
 */
#include "conversations_screen.h"

#include "screen_navigation.h"

#include "ui/app_bar.h"

#include <QVBoxLayout>

ConversationsScreen::ConversationsScreen(const ServerConfig &server, const ChatAccount &account,
                                         QWidget *parent)
    : QWidget(parent)
    , m_server(server)
    , m_account(account) {
    auto *bar = new AppBar(account.name, this);
    bar->setGradient(true);
    ScreenNavigation::addBackWhenStacked(bar, this);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    // Takes up the spare height, so the bar stays at the top.
    layout->addStretch();
}

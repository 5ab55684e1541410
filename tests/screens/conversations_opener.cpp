/*
 * Opens the conversation screen on a navigator and waits for its first load, returning the screen
 * even after a timeout, which only logs a warning.
 */
#include "conversations_opener.h"

#include "ui/navigator.h"

#include <QSignalSpy>

ConversationsScreen *openConversations(Navigator *navigator, const ServerConfig &record,
                                       const ChatAccount &account,
                                       ConversationsScreen::Tuning tuning, int waitMs) {
    auto *screen = new ConversationsScreen(record, account, tuning);
    // Must be listening before the push, or an early signal would be missed.
    QSignalSpy loaded(screen, &ConversationsScreen::allLoaded);
    navigator->push(screen);
    if (!loaded.wait(waitMs))
        qWarning("the first load of the conversation tabs did not end");
    return screen;
}

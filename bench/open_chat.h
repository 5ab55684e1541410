#pragma once

// Brings the app up against a stand-in server and opens one conversation's chat, as an agent
// would: the list connected and showing rows, a tap, the chat's first page shown.
#include "app_harness.h"
#include "bench_wait.h"
#include "models/server_config.h"
#include "standin_demo_data.h"
#include "standin_server.h"
#include "widgets/chat_timeline_view.h"

#include <QDateTime>

#include <cstdio>

namespace OpenChat {

// The stand-in server with the demo's data, listening on loopback; false (and said) when it
// cannot listen.
inline bool listenWithDemoData(StandinServer &standin) {
    standin.data() = StandinDemoData::build(QDateTime::currentDateTimeUtc());
    if (standin.listen())
        return true;
    std::fprintf(stderr, "The stand-in server cannot listen\n");
    return false;
}

struct Opened {
    ConversationsScreen *screen = nullptr;
    ChatScreen *chat = nullptr;
};

inline Opened open(QWidget &window, const ServerConfig &server, qint64 accountId,
                   qint64 conversationId) {
    Opened opened;
    AppHarness::start(&window, server, accountId);
    if (!BenchWait::until(
            [&] {
                opened.screen = window.findChild<ConversationsScreen *>();
                auto *list = window.findChild<ConversationListView *>();
                return opened.screen && opened.screen->cable() &&
                       opened.screen->cable()->isConnected() && list && list->model() &&
                       list->model()->rowCount() > 0;
            },
            20000)) {
        std::fprintf(stderr, "The conversation list did not come up connected\n");
        return {};
    }
    emit window.findChild<ConversationListView *>()->tapped(conversationId);
    if (!BenchWait::until(
            [&] {
                opened.chat = window.findChild<ChatScreen *>();
                return opened.chat && opened.chat->timeline()->model() &&
                       opened.chat->timeline()->model()->rowCount() > 0;
            },
            20000)) {
        std::fprintf(stderr, "The chat did not load\n");
        return {};
    }
    return opened;
}

} // namespace OpenChat

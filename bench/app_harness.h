#pragma once

// Brings up the application as main.cpp does, with stores held in memory that already name one
// server and the account to open, so that a benchmark starts where an agent's second run does:
// straight into the conversation list. Also finds the pieces the figures are taken on.
#include "models/server_config.h"
#include "paint_watch.h"
#include "platform/memory_preferences.h"
#include "platform/memory_secure_store.h"
#include "screens/chat/chat_screen.h"
#include "screens/conversations/conversations_screen.h"
#include "services/storage.h"
#include "shell/start_up.h"
#include "widgets/conversation_list_view.h"

#include <QApplication>
#include <QCoroTask>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

namespace AppHarness {

inline QCoro::Task<> start(QWidget *window, ServerConfig server, qint64 accountId) {
    Storage::useBackends(std::make_shared<MemorySecureStore>(),
                         std::make_shared<MemoryPreferences>());
    const QString serverId = server.id;
    auto saving = Storage::saveServers({server});
    co_await saving;
    auto selecting = Storage::setLast(serverId, accountId);
    co_await selecting;
    co_await StartUp::run(window);
}

inline void nameApplication() {
    QApplication::setApplicationName(QStringLiteral("RUV CHAT"));
    QApplication::setOrganizationName(QStringLiteral("RUV CHAT bench"));
}

// The viewport of a conversation list that shows rows.
inline bool isFilledConversationList(QWidget *widget) {
    auto *list = qobject_cast<ConversationListView *>(widget->parentWidget());
    return list && widget == list->viewport() && list->model() && list->model()->rowCount() > 0;
}

// Runs `step` every `intervalMs` until it returns true.
inline void poll(QObject *context, int intervalMs, std::function<bool()> step) {
    auto *timer = new QTimer(context);
    timer->setInterval(intervalMs);
    QObject::connect(timer, &QTimer::timeout, context, [timer, step = std::move(step)] {
        if (step()) {
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start();
}

} // namespace AppHarness

#pragma once

#include "models/server_config.h"
#include "platform/notifier.h"
#include "screens/conversations/conversations_screen.h"

#include <tuple>

class Navigator;

// Raises nothing on the desktop.
class SilentNotifier : public Notifier {
public:
    QCoro::Task<> setUp() override { co_return; }
    QCoro::Task<> show(QString, QString, qint64) override { co_return; }
    QCoro::Task<> closeAll() override { co_return; }
};

// Records what would reach the desktop: title, body and the key the notifier is given for the
// conversation.
class RecordingNotifier : public Notifier {
public:
    QList<std::tuple<QString, QString, qint64>> shown;
    QCoro::Task<> setUp() override { co_return; }
    QCoro::Task<> show(QString title, QString body, qint64 conversationId) override {
        shown.append({title, body, conversationId});
        co_return;
    }
    QCoro::Task<> closeAll() override { co_return; }
};

// Pushes the conversation list of one account and waits until its three tabs have loaded.
ConversationsScreen *openConversations(Navigator *navigator, const ServerConfig &record,
                                       const ChatAccount &account,
                                       ConversationsScreen::Tuning tuning, int waitMs = 10000);

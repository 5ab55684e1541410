#pragma once

#include "notified_conversation.h"

#include <QObject>

// What the agent does with this application's notifications, for whoever listens: the
// conversation list opens the chat of a clicked one; on Windows the tray icon is there only while
// they are on. It outlives any notifier, so listeners
// may connect before the first notification and stay connected when tests swap the notifier.
class NotificationsEvents : public QObject {
    Q_OBJECT

signals:
    void activated(const NotifiedConversation &conversation);
    // The agent turned notifications on or off (the setting is stored by then).
    void enabledChanged(bool enabled);
    // A customer message was notified (the sound follows it when the agent wants one).
    void messageNotified();
};

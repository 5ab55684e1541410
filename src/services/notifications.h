#pragma once

#include "notifications_events.h"

#include <QCoroTask>
#include <QString>

#include <memory>

class Notifier;

// Desktop notifications of new customer messages, over the platform's notifier. It decides
// nothing about when to notify: callers check the agent's setting first. Callers start these
// operations without waiting for them, so a desktop without notifications changes nothing.
class Notifications {
public:
    Notifications() = delete;

    // Sets the platform up for this application once; a failure is absorbed and set-up is
    // tried again by the next showMessage. A second call while one runs waits for that one.
    static QCoro::Task<> init();
    // Hands one notification to the platform, after set-up when it has not succeeded yet,
    // and even when set-up fails. Throws NotifierError when the platform refuses it. A click on
    // it is reported with the same conversation, server and account.
    static QCoro::Task<> showMessage(QString title, QString body,
                                     NotifiedConversation conversation);
    // Withdraws every notification of this application, without setting up first. Throws
    // NotifierError when the platform refuses it.
    static QCoro::Task<> clear();

    // Stores the agent's choice to be notified or not and tells the listeners of events().
    static QCoro::Task<> setEnabled(bool enabled);

    // True once the platform has been set up.
    static bool isReady();
    // Clicks on notifications, reported with their conversation.
    static NotificationsEvents *events();

    // Makes every operation use this notifier, not yet set up (tests; the Windows shell at
    // start-up, with a notifier over its tray icon).
    static void useNotifier(std::shared_ptr<Notifier> notifier);
    // Back to the platform's notifier, created on next use and not yet set up.
    static void resetNotifier();
};

#pragma once

#include "notifier.h"

#include <QDBusConnection>
#include <QFuture>
#include <QHash>

#include <chrono>

class QDBusMessage;

// Desktop notifications through the freedesktop.org notification service (org.freedesktop.
// Notifications) on a D-Bus session bus. One notification per conversation: a newer message
// replaces the one still shown for its conversation.
class DBusNotifier : public Notifier {
    Q_OBJECT

public:
    // Each call to the service gives up after `callTimeout`, so that a service that does not
    // answer cannot hold a caller for long.
    explicit DBusNotifier(QDBusConnection bus = QDBusConnection::sessionBus(),
                          std::chrono::milliseconds callTimeout = std::chrono::seconds(5),
                          QObject *parent = nullptr);

    QCoro::Task<> setUp() override;
    QCoro::Task<> show(QString title, QString body, qint64 conversationId) override;
    QCoro::Task<> closeAll() override;

    // The service's id of the notification shown for this conversation, 0 when none is shown.
    uint notificationId(qint64 conversationId) const;

private slots:
    void onNotificationClosed(uint id, uint reason);
    void onActionInvoked(uint id, const QString &actionKey);

private:
    QCoro::Task<QDBusMessage> call(QString method, QVariantList arguments);

    QDBusConnection m_bus;
    int m_callTimeoutMs;
    bool m_bodyMarkup = false;
    QHash<qint64, uint> m_shown; // conversation id → the service's notification id
    QFuture<void> m_lastShow;    // finishes when the latest show has its id
};

#include "dbus_notifier.h"

#include "notifier_error.h"

#include <QCoroDBusPendingCall>
#include <QCoroFuture>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QPromise>

namespace {

const QString service = QStringLiteral("org.freedesktop.Notifications");
const QString path = QStringLiteral("/org/freedesktop/Notifications");
const QString interface = QStringLiteral("org.freedesktop.Notifications");
const QString appName = QStringLiteral("RUV CHAT");
const QString defaultAction = QStringLiteral("default");

// Outside the coroutines: g++ 12 cannot keep a braced list in a coroutine's frame, and
// mishandles temporaries of a conditional inside a co_await expression.
QVariantList notifyArguments(uint replacesId, const QString &title, const QString &body) {
    const QVariantMap hints{{QStringLiteral("category"), QStringLiteral("im.received")}};
    const QStringList actions{defaultAction, DBusNotifier::tr("Abrir")};
    return {appName, replacesId, QString(), title, body, actions, hints, -1};
}

} // namespace

DBusNotifier::DBusNotifier(QDBusConnection bus, std::chrono::milliseconds callTimeout,
                           QObject *parent)
    : Notifier(parent)
    , m_bus(std::move(bus))
    , m_callTimeoutMs(int(callTimeout.count())) {
    // Signals from whichever process owns the service name, now or once it is started.
    m_bus.connect(service, path, interface, QStringLiteral("NotificationClosed"), this,
                  SLOT(onNotificationClosed(uint, uint)));
    m_bus.connect(service, path, interface, QStringLiteral("ActionInvoked"), this,
                  SLOT(onActionInvoked(uint, QString)));
}

QCoro::Task<> DBusNotifier::setUp() {
    // Arguments built apart from the co_await: g++ 12 destroys a braced temporary inside one twice.
    const QVariantList noArguments;
    const QDBusMessage reply = co_await call(QStringLiteral("GetCapabilities"), noArguments);
    const QStringList capabilities = reply.arguments().value(0).toStringList();
    m_bodyMarkup = capabilities.contains(QStringLiteral("body-markup"));
}

QCoro::Task<> DBusNotifier::show(QString title, QString body, qint64 conversationId) {
    // Shows take turns: the id to replace is known only once the previous show of the same
    // conversation has its answer, and two quick messages must not leave two notifications.
    // The turn passes on when `turn` is destroyed, also when this show fails.
    QPromise<void> turn;
    turn.start();
    const QFuture<void> previous = std::exchange(m_lastShow, turn.future());
    co_await previous;

    // A service that reads markup would take "<" and "&" of a message as tags.
    const QString text = m_bodyMarkup ? body.toHtmlEscaped() : body;
    const QVariantList arguments = notifyArguments(m_shown.value(conversationId), title, text);
    const QDBusMessage reply = co_await call(QStringLiteral("Notify"), arguments);
    m_shown.insert(conversationId, reply.arguments().value(0).toUInt());
}

QCoro::Task<> DBusNotifier::closeAll() {
    const QList<uint> ids = m_shown.values();
    m_shown.clear();
    for (const uint id : ids) {
        const QVariantList arguments{id};
        co_await call(QStringLiteral("CloseNotification"), arguments);
    }
}

uint DBusNotifier::notificationId(qint64 conversationId) const {
    return m_shown.value(conversationId);
}

void DBusNotifier::onNotificationClosed(uint id, uint /*reason*/) {
    m_shown.removeIf([id](QHash<qint64, uint>::iterator entry) { return entry.value() == id; });
}

void DBusNotifier::onActionInvoked(uint id, const QString &actionKey) {
    if (actionKey != defaultAction)
        return;
    for (auto entry = m_shown.cbegin(); entry != m_shown.cend(); ++entry) {
        if (entry.value() == id) {
            emit activated(entry.key());
            return;
        }
    }
}

QCoro::Task<QDBusMessage> DBusNotifier::call(QString method, QVariantList arguments) {
    QDBusMessage message = QDBusMessage::createMethodCall(service, path, interface, method);
    message.setArguments(arguments);
    const QDBusMessage reply = co_await m_bus.asyncCall(message, m_callTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage)
        throw NotifierError(
            tr("Notificações indisponíveis (%1): %2").arg(method, reply.errorMessage()));
    co_return reply;
}

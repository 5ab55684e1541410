/*
 * Answers D-Bus calls from settings that a test fills in, and logs each call before answering it.
 * One handler serves the whole object tree and picks the answer by member name alone, whatever the
 * path. VerifyStart also sends the prepared VerifyStatus signals, before or after its reply, and a
 * test can send further ones by hand. The settings must be in place before the call that reads
 * them.
 */
#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVirtualObject>
#include <QStringList>

#include <utility>

// A fingerprint service with one reader, speaking fprintd's D-Bus interface on a connection of
// its own to the session bus, as the real daemon does on the system bus. It records every call
// as "Member('arg', ...)".
class FakeFprintd : public QDBusVirtualObject {
public:
    using Status = std::pair<QString, bool>; // result, done

    static inline const QString root = QStringLiteral("/net/reactivated/Fprint");
    static inline const QString devicePath = QStringLiteral("/net/reactivated/Fprint/Device/0");
    static inline const QString deviceInterface = QStringLiteral("net.reactivated.Fprint.Device");

    // The connection name must match the one in the destructor, which closes the connection by
    // that name. It is separate from QDBusConnection::sessionBus(), so a client using that one
    // reaches the fake through the bus, like a foreign process.
    explicit FakeFprintd(const QString &service)
        : m_bus(QDBusConnection::connectToBus(QDBusConnection::SessionBus,
                                              QStringLiteral("fake-fprintd"))) {
        // SubPath hands calls for the root and for every path below it, the device included, to
        // handleMessage(). If the service name is refused, the object is not registered either and
        // isRegistered() stays false.
        m_registered = m_bus.registerService(service) &&
                       m_bus.registerVirtualObject(root, this, QDBusConnection::SubPath);
    }

    ~FakeFprintd() override {
        m_bus.unregisterObject(root, QDBusConnection::UnregisterTree);
        QDBusConnection::disconnectFromBus(QStringLiteral("fake-fprintd"));
    }

    bool isRegistered() const { return m_registered; }

    bool hasReader = true;
    QStringList fingers{QStringLiteral("right-index-finger")};
    QString claimError;               // fprintd's error for Claim ("AlreadyInUse"), if any
    // Sent in list order on each VerifyStart; while the list is empty, the verification stays open
    // until sendStatus() is called.
    QList<Status> statuses;           // what VerifyStart reports
    bool statusesBeforeReply = false; // report them before VerifyStart's own reply
    QStringList calls;

    void sendStatus(const QString &result, bool done) {
        QDBusMessage signal =
            QDBusMessage::createSignal(devicePath, deviceInterface, QStringLiteral("VerifyStatus"));
        signal << result << done;
        m_bus.send(signal);
    }

    QString introspect(const QString &) const override { return {}; }

    bool handleMessage(const QDBusMessage &message, const QDBusConnection &) override {
        const QString member = message.member();
        QStringList arguments;
        // Each argument is quoted, so an empty string stays visible: Claim with "" is logged as
        // Claim(''), a call without arguments as Release().
        for (const QVariant &argument : message.arguments())
            arguments.append(QLatin1Char('\'') + argument.toString() + QLatin1Char('\''));
        calls.append(member + QLatin1Char('(') + arguments.join(QStringLiteral(", ")) +
                     QLatin1Char(')'));

        if (member == QLatin1String("GetDefaultDevice")) {
            if (!hasReader)
                return fail(message, QStringLiteral("NoSuchDevice"));
            return reply(message, QVariant::fromValue(QDBusObjectPath(devicePath)));
        }
        if (member == QLatin1String("ListEnrolledFingers")) {
            if (fingers.isEmpty())
                return fail(message, QStringLiteral("NoEnrolledPrints"));
            return reply(message, fingers);
        }
        if (member == QLatin1String("Claim") && !claimError.isEmpty())
            return fail(message, claimError);
        if (member == QLatin1String("VerifyStart")) {
            // Signals sent ahead of the reply reach a client that may still be waiting for
            // VerifyStart to return; it sees them only if it subscribed before the call.
            if (statusesBeforeReply)
                sendStatuses();
            reply(message);
            if (!statusesBeforeReply)
                sendStatuses();
            return true;
        }
        // Whatever has no case above, such as VerifyStop, Release or a Claim without claimError,
        // succeeds with an empty reply.
        return reply(message);
    }

private:
    void sendStatuses() {
        for (const Status &status : statuses)
            sendStatus(status.first, status.second);
    }

    bool reply(const QDBusMessage &message, const QVariant &value = {}) {
        QDBusMessage answer = message.createReply();
        // The default QVariant is invalid and means a reply without arguments.
        if (value.isValid())
            answer << value;
        return m_bus.send(answer);
    }

    // Takes the short name: "NoSuchDevice" is sent as net.reactivated.Fprint.Error.NoSuchDevice,
    // with the short name as its message text.
    bool fail(const QDBusMessage &message, const QString &error) {
        return m_bus.send(message.createErrorReply(
            QStringLiteral("net.reactivated.Fprint.Error.") + error, error));
    }

    QDBusConnection m_bus;
    bool m_registered = false;
};

#include "fprintd_biometric.h"

#include "fprintd_verify_watch.h"

#include <QCoroDBusPendingCall>
#include <QCoroSignal>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QScopeGuard>

#include <algorithm>

namespace {

const QString managerPath = QStringLiteral("/net/reactivated/Fprint/Manager");
const QString managerInterface = QStringLiteral("net.reactivated.Fprint.Manager");
const QString getDefaultDevice = QStringLiteral("GetDefaultDevice");
const QString listEnrolledFingers = QStringLiteral("ListEnrolledFingers");
const QString claim = QStringLiteral("Claim");
const QString verifyStart = QStringLiteral("VerifyStart");
const QString verifyStop = QStringLiteral("VerifyStop");
const QString release = QStringLiteral("Release");
const QString verifyMatch = QStringLiteral("verify-match");
// fprintd reads an empty user name as the user making the call.
const QString currentUser;
const QString anyFinger = QStringLiteral("any");

// The first question may have to wait for the bus to start the service.
constexpr int queryTimeoutMs = 10'000;
// Stopping and releasing also run once the deadline has passed, so they get time of their own.
constexpr int cleanupTimeoutMs = 5'000;

int remainingMs(const QDeadlineTimer &deadline) {
    return int(std::max<qint64>(1, deadline.remainingTime()));
}

// Built outside the coroutines: g++ 12 mishandles braced temporaries in a coroutine's frame.
QVariantList oneArgument(const QString &value) {
    QVariantList arguments;
    arguments.append(value);
    return arguments;
}

} // namespace

FprintdBiometric::FprintdBiometric(QDBusConnection bus, std::chrono::milliseconds verifyDeadline,
                                   QString service)
    : m_bus(std::move(bus))
    , m_verifyDeadline(verifyDeadline)
    , m_service(std::move(service)) {}

QCoro::Task<bool> FprintdBiometric::deviceSupported() {
    const std::optional<QString> device = co_await defaultDevice(queryTimeoutMs);
    co_return device.has_value();
}

QCoro::Task<bool> FprintdBiometric::canCheckBiometrics() {
    const std::optional<QString> device = co_await defaultDevice(queryTimeoutMs);
    if (!device)
        co_return false;
    // A user without prints gets the error NoEnrolledPrints rather than an empty list.
    const QVariantList arguments = oneArgument(currentUser);
    const std::optional<QVariantList> reply =
        co_await call(*device, FprintdVerifyWatch::deviceInterface, listEnrolledFingers, arguments,
                      queryTimeoutMs);
    co_return reply && !reply->value(0).toStringList().isEmpty();
}

QCoro::Task<bool> FprintdBiometric::authenticate(QString /*reason*/) {
    if (m_verifying)
        co_return false;
    m_verifying = true;
    const auto verificationOver = qScopeGuard([this] { m_verifying = false; });
    const QDeadlineTimer deadline(m_verifyDeadline);
    const int timeoutMs = remainingMs(deadline);
    const std::optional<QString> device = co_await defaultDevice(timeoutMs);
    if (!device)
        co_return false;
    const bool verified = co_await verifyOn(*device, deadline);
    co_return verified;
}

QCoro::Task<std::optional<QString>> FprintdBiometric::defaultDevice(int timeoutMs) {
    const QVariantList noArguments;
    const std::optional<QVariantList> reply =
        co_await call(managerPath, managerInterface, getDefaultDevice, noArguments, timeoutMs);
    if (!reply)
        co_return std::nullopt;
    const QString path = qvariant_cast<QDBusObjectPath>(reply->value(0)).path();
    if (path.isEmpty())
        co_return std::nullopt;
    co_return path;
}

QCoro::Task<bool> FprintdBiometric::verifyOn(QString device, QDeadlineTimer deadline) {
    // Listening starts before the verification, so that a quick answer is not missed.
    FprintdVerifyWatch watch(m_bus, m_service, device);
    if (!watch.isListening())
        co_return false;

    const QVariantList noArguments;
    const QVariantList claimArguments = oneArgument(currentUser);
    const int claimTimeoutMs = remainingMs(deadline);
    const std::optional<QVariantList> claimed = co_await call(
        device, FprintdVerifyWatch::deviceInterface, claim, claimArguments, claimTimeoutMs);
    bool verified = false;
    if (claimed) {
        const QVariantList startArguments = oneArgument(anyFinger);
        const int startTimeoutMs = remainingMs(deadline);
        const std::optional<QVariantList> started =
            co_await call(device, FprintdVerifyWatch::deviceInterface, verifyStart, startArguments,
                          startTimeoutMs);
        if (started && !watch.result()) {
            const std::chrono::milliseconds wait(remainingMs(deadline));
            auto finished = qCoro(&watch, &FprintdVerifyWatch::finished, wait);
            co_await finished;
        }
        verified = started && watch.result() == verifyMatch;
        co_await call(device, FprintdVerifyWatch::deviceInterface, verifyStop, noArguments,
                      cleanupTimeoutMs);
    }
    // Also after a failed or late Claim: one that went through after all would otherwise keep
    // the reader from every later verification of this process.
    co_await call(device, FprintdVerifyWatch::deviceInterface, release, noArguments,
                  cleanupTimeoutMs);
    co_return verified;
}

QCoro::Task<std::optional<QVariantList>> FprintdBiometric::call(QString path, QString interfaceName,
                                                                QString method,
                                                                QVariantList arguments,
                                                                int timeoutMs) {
    QDBusMessage message = QDBusMessage::createMethodCall(m_service, path, interfaceName, method);
    message.setArguments(arguments);
    const QDBusMessage reply = co_await m_bus.asyncCall(message, timeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage)
        co_return std::nullopt;
    co_return reply.arguments();
}

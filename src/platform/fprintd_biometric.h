#pragma once

#include "biometric_backend.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDeadlineTimer>
#include <QVariantList>

#include <chrono>
#include <optional>

// Fingerprint verification through fprintd (net.reactivated.Fprint) on D-Bus, with the
// machine's default reader. fprintd has no prompt of its own, so the reason text is left to
// the caller's screen. Every failure of the service, or its absence, answers false.
class FprintdBiometric : public BiometricBackend {
public:
    // A verification that has no final answer after `verifyDeadline` ends with false.
    explicit FprintdBiometric(QDBusConnection bus = QDBusConnection::systemBus(),
                              std::chrono::milliseconds verifyDeadline = std::chrono::seconds(60),
                              QString service = QStringLiteral("net.reactivated.Fprint"));

    QCoro::Task<bool> deviceSupported() override;
    QCoro::Task<bool> canCheckBiometrics() override;
    // A second verification asked for while one runs answers false at once and leaves the
    // running one alone: the reader has room for one.
    QCoro::Task<bool> authenticate(QString reason) override;

private:
    // The object path of the default reader, or nothing.
    QCoro::Task<std::optional<QString>> defaultDevice(int timeoutMs);
    QCoro::Task<bool> verifyOn(QString device, QDeadlineTimer deadline);
    // The reply, or nothing when the service answered with an error or not in time.
    QCoro::Task<std::optional<QVariantList>> call(QString path, QString interfaceName,
                                                  QString method, QVariantList arguments,
                                                  int timeoutMs);

    QDBusConnection m_bus;
    std::chrono::milliseconds m_verifyDeadline;
    QString m_service;
    bool m_verifying = false;
};

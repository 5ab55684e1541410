/*
 * Answers biometric questions from fields a test sets beforehand. Each operation passes through
 * record(), which logs it before it may throw, so failed calls are counted too. With
 * holdVerification set, authenticate() stays suspended on a promise in m_held until answerHeld()
 * finishes it.
 */
#include "fake_biometric.h"

#include <QCoroFuture>
#include <QCoroTimer>

#include <stdexcept>
#include <utility>

QCoro::Task<bool> FakeBiometric::deviceSupported() {
    record(Operation::DeviceSupported);
    if (probeLater)
        co_await QCoro::sleepFor(std::chrono::milliseconds(0));
    co_return supported;
}

QCoro::Task<bool> FakeBiometric::canCheckBiometrics() {
    record(Operation::CanCheckBiometrics);
    co_return enrolled;
}

QCoro::Task<bool> FakeBiometric::authenticate(QString reason) {
    lastReason = reason;
    record(Operation::Authenticate);
    if (!holdVerification)
        co_return verifies;
    auto promise = std::make_shared<QPromise<bool>>();
    promise->start();
    m_held.push_back(promise);
    const QFuture<bool> answer = promise->future();
    const bool verified = co_await answer;
    co_return verified;
}

void FakeBiometric::answerHeld(bool verified) {
    // Emptied before any promise finishes, so a verification held meanwhile joins the new list,
    // not the one being walked.
    const auto held = std::exchange(m_held, {});
    for (const auto &promise : held) {
        promise->addResult(verified);
        promise->finish();
    }
}

void FakeBiometric::record(Operation operation) {
    calls.append(operation);
    if (throwsIn == operation)
        throw std::runtime_error("biometric facility failed");
}

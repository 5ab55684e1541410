#pragma once

#include "biometric_backend.h"

#include <QFuture>
#include <QList>
#include <QPromise>

#include <memory>
#include <optional>
#include <vector>

// A biometric facility for tests: answers what it is told and records what it was asked.
class FakeBiometric : public BiometricBackend {
public:
    enum class Operation { DeviceSupported, CanCheckBiometrics, Authenticate };

    QCoro::Task<bool> deviceSupported() override;
    QCoro::Task<bool> canCheckBiometrics() override;
    QCoro::Task<bool> authenticate(QString reason) override;

    bool supported = true;
    bool enrolled = true;
    bool verifies = true;
    // This operation throws instead of answering.
    std::optional<Operation> throwsIn;
    // Verifications wait for answerHeld() instead of answering at once, as a prompt that is
    // still open does.
    bool holdVerification = false;
    // The device probe answers on a later turn of the event loop, as one over D-Bus does.
    bool probeLater = false;

    // Answers every verification still held.
    void answerHeld(bool verified);
    int heldCount() const { return int(m_held.size()); }

    // Every operation asked, in order.
    QList<Operation> calls;
    int count(Operation operation) const { return int(calls.count(operation)); }
    QString lastReason;

private:
    void record(Operation operation);

    std::vector<std::shared_ptr<QPromise<bool>>> m_held;
};

/*
 * Ties a D-Bus subscription to the object's lifetime: the constructor connects the slot, and the
 * destructor disconnects it if that worked. The slot turns the first final status into a stored
 * result and one finished() signal.
 */
#include "fprintd_verify_watch.h"

namespace {

const QString verifyStatus = QStringLiteral("VerifyStatus");

} // namespace

FprintdVerifyWatch::FprintdVerifyWatch(QDBusConnection bus, QString service, QString devicePath,
                                       QObject *parent)
    : QObject(parent)
    , m_bus(std::move(bus))
    , m_service(std::move(service))
    , m_devicePath(std::move(devicePath)) {
    m_listening = m_bus.connect(m_service, m_devicePath, deviceInterface, verifyStatus, this,
                                SLOT(onVerifyStatus(QString, bool)));
}

FprintdVerifyWatch::~FprintdVerifyWatch() {
    if (m_listening)
        m_bus.disconnect(m_service, m_devicePath, deviceInterface, verifyStatus, this,
                         SLOT(onVerifyStatus(QString, bool)));
}

void FprintdVerifyWatch::onVerifyStatus(const QString &result, bool done) {
    // Statuses that are not final ask the user to scan again; the reader goes on waiting.
    if (!done || m_result)
        return;
    // Stored before the signal, so that whoever finished() wakes already finds the value in
    // result().
    m_result = result;
    emit finished();
}

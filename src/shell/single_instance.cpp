#include "single_instance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>

namespace {

constexpr int answerWithinMs = 1000;

} // namespace

SingleInstance::SingleInstance(QString name, QObject *parent)
    : QObject(parent)
    , m_name(std::move(name)) {}

// The user's own data folder tells users (and Windows profiles) apart without naming them.
QString SingleInstance::nameForUser() {
    const QByteArray folder =
        QDir::cleanPath(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).toUtf8();
    const QByteArray hash =
        QCryptographicHash::hash(folder, QCryptographicHash::Sha256).toHex().left(16);
    return QStringLiteral("ruv-chat-%1").arg(QString::fromLatin1(hash));
}

bool SingleInstance::claim() {
    if (askRunning())
        return false;
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::accept);
    if (m_server->listen(m_name))
        return true;
    if (m_server->serverError() == QAbstractSocket::AddressInUseError) {
        // Started at the same moment as another, which won; or a socket file left by a crash.
        if (askRunning())
            return false;
        QLocalServer::removeServer(m_name);
        m_server->listen(m_name);
    }
    return true;
}

bool SingleInstance::askRunning() const {
    QLocalSocket socket;
    socket.connectToServer(m_name);
    if (!socket.waitForConnected(answerWithinMs))
        return false;
    socket.disconnectFromServer();
    return true;
}

// A connection is the request: what it carries, if anything, may not outlast the process that
// made it (a pipe closed at once drops it on Windows).
void SingleInstance::accept() {
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        socket->disconnectFromServer();
        emit activationRequested();
    }
}

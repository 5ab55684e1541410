#pragma once

#include "models/server_config.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <optional>

class ServersLoadError;
class LockScreen;
class Navigator;
class QStackedLayout;

// The first screen: decides where the agent starts (the last account used, or the servers
// screen), behind the fingerprint lock when the agent asked for it and the machine can verify
// one. The destination is built only once the gate opens, so that nothing behind a closed lock
// talks to the server, listens to the cable or shows a notification; it then becomes the only
// screen of the navigator.
class Gate : public QWidget {
    Q_OBJECT
public:
    enum class State { Booting, Locked, Open, Failed };

    // The gate must be the first screen of `navigator`; it boots at once.
    explicit Gate(Navigator *navigator, QWidget *parent = nullptr);

    State state() const { return m_state; }
    // Null until the gate first locks.
    LockScreen *lockScreen() const { return m_lock; }
    // A verification prompt is open.
    bool isVerifying() const { return m_unlocking; }

signals:
    void stateChanged(Gate::State state);

private:
    // The server and account of the last selection, when it still names a stored one.
    using Destination = std::optional<std::pair<ServerConfig, ChatAccount>>;

    QCoro::Task<> boot();
    QCoro::Task<> unlock();
    static QCoro::Task<Destination> resolveDestination(QList<ServerConfig> servers);
    QWidget *buildDestination(const Destination &destination) const;
    void setState(State state);
    QWidget *lockPage();
    ServersLoadError *failurePage();
    void open();

    QPointer<Navigator> m_navigator;
    QStackedLayout *m_pages;
    QWidget *m_booting;
    LockScreen *m_lock = nullptr;
    ServersLoadError *m_failure = nullptr;
    Destination m_destination;
    State m_state = State::Booting;
    bool m_unlocking = false;
};

#include "gate.h"

#include "lock_screen.h"
#include "platform/storage_error.h"
#include "screens/conversations/conversations_screen.h"
#include "screens/servers/servers_load_error.h"
#include "screens/servers/servers_screen.h"
#include "services/biometric.h"
#include "services/storage.h"
#include "ui/navigator.h"
#include "ui/spinner.h"

#include <QStackedLayout>
#include <QVBoxLayout>

Gate::Gate(Navigator *navigator, QWidget *parent)
    : QWidget(parent)
    , m_navigator(navigator)
    , m_pages(new QStackedLayout(this))
    , m_booting(new QWidget(this)) {
    auto *bootLayout = new QVBoxLayout(m_booting);
    bootLayout->addWidget(new Spinner(m_booting), 0, Qt::AlignCenter);
    m_pages->addWidget(m_booting);
    // From the event loop, not from here: stores that answer at once would open the destination
    // before the navigator has placed the gate, which would then cover it.
    QMetaObject::invokeMethod(
        this, [this] { boot(); }, Qt::QueuedConnection);
}

// The lock and the failure pages are rare; they are built when first shown, not at every start.
QWidget *Gate::lockPage() {
    if (!m_lock) {
        m_lock = new LockScreen(this);
        connect(m_lock, &LockScreen::unlockRequested, this, [this] { unlock(); });
        m_pages->addWidget(m_lock);
    }
    return m_lock;
}

ServersLoadError *Gate::failurePage() {
    if (!m_failure) {
        m_failure = new ServersLoadError(this);
        connect(m_failure, &LoadErrorView::retryRequested, this, [this] {
            setState(State::Booting);
            boot();
        });
        m_pages->addWidget(m_failure);
    }
    return m_failure;
}

void Gate::setState(State state) {
    m_state = state;
    switch (state) {
    case State::Booting:
        m_pages->setCurrentWidget(m_booting);
        break;
    case State::Locked:
        m_pages->setCurrentWidget(lockPage());
        break;
    case State::Failed:
        m_pages->setCurrentWidget(failurePage());
        break;
    case State::Open:
        break;
    }
    emit stateChanged(state);
}

QCoro::Task<> Gate::boot() {
    QPointer<Gate> self(this);
    bool lock = false;
    try {
        const QList<ServerConfig> servers = co_await Storage::loadServers();
        if (!self)
            co_return;
        const Destination destination = co_await resolveDestination(servers);
        if (!self)
            co_return;
        m_destination = destination;
        // The device is asked only when a lock is wanted: the question can be slow to answer.
        bool wanted = false;
        if (!servers.isEmpty())
            wanted = co_await Storage::biometricEnabled();
        if (!self)
            co_return;
        if (wanted)
            lock = co_await Biometric::available();
        if (!self)
            co_return;
    } catch (const StorageError &error) {
        // The gate never spins for ever: the agent can read the stores again.
        if (self) {
            failurePage()->setCause(error);
            setState(State::Failed);
        }
        co_return;
    }
    if (lock) {
        setState(State::Locked);
        unlock();
    } else {
        open();
    }
}

QCoro::Task<Gate::Destination> Gate::resolveDestination(QList<ServerConfig> servers) {
    if (servers.isEmpty())
        co_return std::nullopt;
    const auto last = co_await Storage::getLast();
    if (!last)
        co_return std::nullopt;
    const auto server = std::find_if(servers.cbegin(), servers.cend(),
                                     [&](const ServerConfig &s) { return s.id == last->first; });
    if (server == servers.cend())
        co_return std::nullopt;
    const auto account = std::find_if(server->accounts.cbegin(), server->accounts.cend(),
                                      [&](const ChatAccount &a) { return a.id == last->second; });
    if (account == server->accounts.cend())
        co_return std::nullopt;
    co_return std::make_pair(*server, *account);
}

QWidget *Gate::buildDestination(const Destination &destination) const {
    // Built inside the navigator that shows it, so that it is styled once.
    if (destination)
        return new ConversationsScreen(destination->first, destination->second, m_navigator);
    return new ServersScreen(m_navigator);
}

QCoro::Task<> Gate::unlock() {
    if (m_unlocking)
        co_return;
    m_unlocking = true;
    QPointer<Gate> self(this);
    const bool verified = co_await Biometric::authenticate();
    if (!self)
        co_return;
    m_unlocking = false;
    if (verified && m_state == State::Locked)
        open();
}

void Gate::open() {
    setState(State::Open);
    if (!m_navigator)
        return;
    // The navigator deletes the gate, and whatever else was open, with its routes.
    m_navigator->resetTo(buildDestination(m_destination));
}

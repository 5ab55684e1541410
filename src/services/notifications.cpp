#include "notifications.h"

#include "platform/notifier.h"
#include "platform/notifier_factory.h"
#include "storage.h"

#include <QCoreApplication>
#include <QCoroFuture>
#include <QFuture>
#include <QHash>
#include <QList>
#include <QPromise>

#include <optional>

namespace {

struct Facility {
    std::shared_ptr<Notifier> notifier;
    bool ready = false;
    QFuture<void> setUpRun; // running while a set-up is under way, for a second init to join
};

Facility &facility() {
    static Facility current;
    return current;
}

// The platform knows a conversation by a number of ours, one per conversation of one account
// of one server: conversation ids alone repeat across accounts and servers. The numbers live as
// long as the process, whichever notifier is in use.
struct ConversationKeys {
    QHash<NotifiedConversation, qint64> keys;
    QList<NotifiedConversation> conversations; // at key - 1

    qint64 keyOf(const NotifiedConversation &conversation) {
        const auto found = keys.constFind(conversation);
        if (found != keys.cend())
            return *found;
        conversations.append(conversation);
        const qint64 key = conversations.size();
        keys.insert(conversation, key);
        return key;
    }
    std::optional<NotifiedConversation> conversationOf(qint64 key) const {
        if (key < 1 || key > conversations.size())
            return std::nullopt;
        return conversations.at(key - 1);
    }
};

ConversationKeys &conversationKeys() {
    static ConversationKeys current;
    return current;
}

void install(std::shared_ptr<Notifier> notifier) {
    Facility &current = facility();
    if (current.notifier)
        QObject::disconnect(current.notifier.get(), nullptr, Notifications::events(), nullptr);
    current = {std::move(notifier), false, {}};
    if (current.notifier)
        QObject::connect(current.notifier.get(), &Notifier::activated, Notifications::events(),
                         [](qint64 key) {
                             // A key of no notification of ours opens nothing.
                             if (const auto conversation = conversationKeys().conversationOf(key))
                                 emit Notifications::events()->activated(*conversation);
                         });
}

// Operations hold their own reference, so a notifier replaced while they wait stays alive.
std::shared_ptr<Notifier> notifier() {
    static bool droppedOnQuit = false;
    if (!facility().notifier) {
        install(createPlatformNotifier());
        // The platform's connection must go while Qt is still there, not among the statics.
        if (!droppedOnQuit)
            qAddPostRoutine(&Notifications::resetNotifier);
        droppedOnQuit = true;
    }
    return facility().notifier;
}

} // namespace

QCoro::Task<> Notifications::init() {
    if (facility().ready)
        co_return;
    if (facility().setUpRun.isRunning()) {
        const QFuture<void> running = facility().setUpRun;
        co_await running;
        co_return;
    }
    const std::shared_ptr<Notifier> current = notifier();
    // Joiners are let go when `run` is destroyed, whatever happens below.
    QPromise<void> run;
    run.start();
    facility().setUpRun = run.future();
    try {
        co_await current->setUp();
        if (facility().notifier == current)
            facility().ready = true;
    } catch (...) {
        // Nothing to report: each notification is still attempted, and showMessage retries.
    }
}

QCoro::Task<> Notifications::showMessage(QString title, QString body,
                                         NotifiedConversation conversation) {
    const qint64 key = conversationKeys().keyOf(conversation);
    if (!facility().ready)
        co_await init();
    const std::shared_ptr<Notifier> current = notifier();
    co_await current->show(std::move(title), std::move(body), key);
}

QCoro::Task<> Notifications::clear() {
    const std::shared_ptr<Notifier> current = notifier();
    co_await current->closeAll();
}

QCoro::Task<> Notifications::setEnabled(bool enabled) {
    co_await Storage::setNotifications(enabled);
    emit events()->enabledChanged(enabled);
}

bool Notifications::isReady() {
    return facility().ready;
}

NotificationsEvents *Notifications::events() {
    static NotificationsEvents relay;
    return &relay;
}

void Notifications::useNotifier(std::shared_ptr<Notifier> notifier) {
    install(std::move(notifier));
}

void Notifications::resetNotifier() {
    install(nullptr);
}

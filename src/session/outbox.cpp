/*
 * Queues the agent's messages per account, keeps them on disk and sends them, with failures kept
 * for the agent to retry or discard. add() stores and shows an entry, pump() picks what may go,
 * and start() carries one send through to complete(), fail() or waitForConnection(). The echo id
 * ties together the entry, its pending row, the request and the server's message. Since the list
 * can change during any wait, coroutines look the entry up again by that id afterwards. Rows reach
 * the views through the store lookup, and without a store the queue works all the same.
 */
#include "outbox.h"

#include "message_store.h"
#include "outbox_file.h"
#include "services/api_errors.h"
#include "services/cable_event.h"
#include "services/chatwoot_api.h"

#include <QDateTime>
#include <QFileInfo>
#include <QTimer>
#include <QUuid>
#include <QtMath>

#include <limits>

namespace {

// How far back a send in doubt is looked for: pages of the conversation's newest messages.
constexpr int maxLookupPages = 10;

// Whole seconds, the unit in which delivered() compares startedAt with the messages' creation
// times.
qint64 now() {
    return QDateTime::currentSecsSinceEpoch();
}

// The server's own words where it gave them: the row and the toast already say it failed.
QString failureText(const std::exception &error) {
    // A reason that is absent or only blanks falls through to the app's general text for the
    // error.
    if (const auto *refused = dynamic_cast<const ApiException *>(&error);
        refused && refused->reason() && !refused->reason()->trimmed().isEmpty())
        return *refused->reason();
    return AppError::textOf(error);
}

} // namespace

Outbox::Outbox(ChatwootApi *api, Account account, std::chrono::milliseconds retryDelay,
               QObject *parent)
    : QObject(parent)
    , m_api(api)
    , m_account(std::move(account))
    , m_retryDelay(retryDelay)
    , m_entries(OutboxFile::load(m_account.serverId, m_account.accountId))
    , m_retry(new QTimer(this)) {
    m_retry->setSingleShot(true);
    // pump() returns at once while m_waiting is set, so the flag must be cleared first.
    connect(m_retry, &QTimer::timeout, this, [this] {
        m_waiting = false;
        pump();
    });
    // A request that was on its way when the app stopped is in doubt until looked for.
    for (OutboxEntry &waiting : m_entries)
        if (waiting.state == OutboxEntry::State::Sending)
            waiting.state = OutboxEntry::State::Queued;
    // Deferred to the event loop, so whoever creates the outbox can first connect to its signals
    // and call setStoreLookup().
    QTimer::singleShot(0, this, [this] {
        noteBusy();
        pump();
    });
}

// Requests still on their way are aborted with the client; their sends stay on disk as they
// are and are looked for at the next start.
Outbox::~Outbox() = default;

void Outbox::setStoreLookup(std::function<MessageStore *(qint64)> lookup) {
    m_storeOf = std::move(lookup);
}

void Outbox::showIn(qint64 conversationId, MessageStore *store) const {
    // For a store created after the sends were queued: every entry of the conversation is shown,
    // failed ones included, in queue order.
    for (const OutboxEntry &waiting : m_entries)
        if (waiting.conversationId == conversationId)
            store->showPending(waiting.pendingRow(m_account.agentId));
}

QString Outbox::sendText(qint64 conversationId, const QString &text, bool isPrivate) {
    OutboxEntry entry;
    entry.conversationId = conversationId;
    entry.content = text;
    entry.isPrivate = isPrivate;
    return add(std::move(entry));
}

QString Outbox::sendFile(qint64 conversationId, const QString &path, bool isPrivate) {
    return sendFiles(conversationId, {path}, {}, isPrivate).value(0);
}

QStringList Outbox::sendFiles(qint64 conversationId, const QStringList &paths,
                              const QString &caption, bool isPrivate) {
    QStringList echoIds;
    // Files are split into messages of at most the allowed number; with a limit of n, 2n + 1 files
    // make three messages and return three echo ids. Only the first carries the caption. An empty
    // path list queues nothing, caption included.
    for (qsizetype from = 0; from < paths.size(); from += ChatwootApi::maxAttachmentsPerMessage) {
        OutboxEntry entry;
        entry.conversationId = conversationId;
        entry.content = from == 0 ? caption : QString();
        entry.isPrivate = isPrivate;
        // The path is made absolute because the entry may be sent after a restart, when the
        // working directory can differ.
        for (const QString &path : paths.mid(from, ChatwootApi::maxAttachmentsPerMessage))
            entry.files.append({QFileInfo(path).absoluteFilePath(), QFileInfo(path).fileName()});
        echoIds.append(add(std::move(entry)));
    }
    return echoIds;
}

QString Outbox::add(OutboxEntry entry) {
    entry.echoId = QUuid::createUuid().toString(QUuid::WithoutBraces);
    entry.writtenAt = now();
    m_entries.append(entry);
    // Saved before pump() can start the request, so a crash from here on finds the entry on disk.
    save();
    show(entry);
    emit changed(entry.conversationId);
    noteBusy();
    pump();
    return entry.echoId;
}

void Outbox::retry(const QString &echoId) {
    OutboxEntry *failed = entry(echoId);
    if (!failed || failed->state != OutboxEntry::State::Failed)
        return;
    // startedAt is left as it was: if the failed attempt had reached the request, start() first
    // looks for the message on the server before sending it again.
    failed->state = OutboxEntry::State::Queued;
    failed->reason.clear();
    // It goes after what the agent wrote since: the order of the timeline.
    const OutboxEntry moved = *failed;
    // The copy is taken first because failed points into the list that changes here.
    m_entries.removeIf([&](const OutboxEntry &e) { return e.echoId == echoId; });
    m_entries.append(moved);
    save();
    if (MessageStore *store = m_storeOf ? m_storeOf(moved.conversationId) : nullptr) {
        // showPending() alone would update the row in place; dropping it first makes it reappear
        // last, matching its new place in the queue.
        store->dropPending(echoId);
        store->showPending(moved.pendingRow(m_account.agentId));
    }
    emit changed(moved.conversationId);
    noteBusy();
    pump();
}

void Outbox::discard(const QString &echoId) {
    const OutboxEntry *failed = find(echoId);
    // Only failed entries can be discarded; a queued or sending one is left alone.
    if (!failed || failed->state != OutboxEntry::State::Failed)
        return;
    const qint64 conversationId = failed->conversationId;
    m_entries.removeIf([&](const OutboxEntry &e) { return e.echoId == echoId; });
    save();
    if (MessageStore *store = m_storeOf ? m_storeOf(conversationId) : nullptr)
        store->dropPending(echoId);
    emit changed(conversationId);
}

void Outbox::dropAll() {
    // The list is emptied before any signal, so slots already see an empty queue. Sends on their
    // way are not cancelled: when their answer comes, start() finds no entry and stops.
    const QList<OutboxEntry> dropped = std::exchange(m_entries, {});
    save();
    for (const OutboxEntry &gone : dropped) {
        if (MessageStore *store = m_storeOf ? m_storeOf(gone.conversationId) : nullptr)
            store->dropPending(gone.echoId);
        emit changed(gone.conversationId);
    }
    noteBusy();
}

// The pointer leads into m_entries and holds only until the list changes or the coroutine waits.
const OutboxEntry *Outbox::find(const QString &echoId) const {
    for (const OutboxEntry &e : m_entries)
        if (e.echoId == echoId)
            return &e;
    return nullptr;
}

OutboxEntry *Outbox::entry(const QString &echoId) {
    return const_cast<OutboxEntry *>(find(echoId));
}

int Outbox::waitingCount(qint64 conversationId) const {
    // Counts only while sending is paused for lack of an answer; ordinary queued sends report 0.
    if (!m_waiting)
        return 0;
    int count = 0;
    for (const OutboxEntry &e : m_entries)
        if (e.conversationId == conversationId && e.state != OutboxEntry::State::Failed)
            ++count;
    return count;
}

bool Outbox::isBusy() const {
    // Failed entries do not count, since they wait for the agent and not for the network.
    return std::any_of(m_entries.cbegin(), m_entries.cend(),
                       [](const OutboxEntry &e) { return e.state != OutboxEntry::State::Failed; });
}

void Outbox::setConnected(bool connected) {
    // Matters only during a pause: it ends the wait early in place of the retry timer.
    if (!connected || !m_waiting)
        return;
    m_retry->stop();
    m_waiting = false;
    pump();
}

void Outbox::takeEvent(const CableEvent &event) {
    if (event.name != QLatin1String("message.created"))
        return;
    const ChatMessage message = ChatMessage::fromJson(event.data);
    // The live event can arrive before the request's own answer. Whichever comes first removes the
    // entry, and the other then finds nothing to complete.
    if (!message.echoId.isEmpty() && find(message.echoId))
        complete(message.echoId, message);
}

void Outbox::save() {
    // A disk that refuses leaves the sends in memory: they still go, only a crash loses them.
    OutboxFile::save(m_account.serverId, m_account.accountId, m_entries);
}

// Tells the pending row how much of its files has gone, a percent at a time.
std::function<void(qint64, qint64)> Outbox::uploadProgressOf(const QString &echoId) {
    // The callback may outlive the outbox or the entry, so it holds a weak pointer and looks the
    // entry up at each report.
    return [self = QPointer<Outbox>(this), echoId](qint64 sent, qint64 total) {
        OutboxEntry *going = self ? self->entry(echoId) : nullptr;
        if (!going || total <= 0 || going->state != OutboxEntry::State::Sending)
            return;
        // Rounded down to whole percents: 1234 of 10000 bytes gives 0.12, and 1280 gives 0.12
        // again, so the row is not redrawn until 1300 makes it 0.13.
        const qreal share = qreal(qFloor(100.0 * qreal(sent) / qreal(total))) / 100.0;
        if (share == going->uploaded)
            return;
        going->uploaded = share;
        self->show(*going);
    };
}

void Outbox::show(const OutboxEntry &shown) const {
    if (MessageStore *store = m_storeOf ? m_storeOf(shown.conversationId) : nullptr)
        store->showPending(shown.pendingRow(m_account.agentId));
}

void Outbox::noteBusy() {
    const bool busy = isBusy();
    if (busy == m_busy)
        return;
    m_busy = busy;
    emit busyChanged(busy);
}

// Starts the first queued send of each conversation that has none on its way.
void Outbox::pump() {
    // A pause holds back new sends in every conversation, not only the one that got no answer.
    if (m_waiting || !m_api)
        return;
    QList<qint64> busy;
    QList<QString> next;
    for (const OutboxEntry &e : std::as_const(m_entries)) {
        // The first entry that has not failed speaks for its conversation. With A1 sending, A2
        // queued and B1 queued, only B1 is picked: A1 marks conversation A as taken, so A2 waits
        // its turn. Failed entries are passed over, so later messages can overtake them.
        if (busy.contains(e.conversationId) || e.state == OutboxEntry::State::Failed)
            continue;
        busy.append(e.conversationId);
        if (e.state == OutboxEntry::State::Queued)
            next.append(e.echoId);
    }
    for (const QString &echoId : next)
        start(echoId);
}

// The echo id is taken by value because the coroutine outlives the caller's string.
QCoro::Task<> Outbox::start(QString echoId) {
    QPointer<Outbox> self(this);
    QPointer<ChatwootApi> api = m_api;
    OutboxEntry *sending = entry(echoId);
    if (!sending || !api)
        co_return;
    // Set before the first wait, so a pump() that runs meanwhile sees the conversation as taken.
    sending->state = OutboxEntry::State::Sending;
    sending->uploaded = -1;
    // A copy, because the pointer into the list may not survive the waits below.
    const OutboxEntry before = *sending;
    try {
        // A non-zero startedAt means an earlier attempt got as far as the request, so the message
        // may already be on the server.
        if (before.startedAt != 0) {
            auto looking = delivered(before);
            const std::optional<ChatMessage> found = co_await looking;
            if (!self || !find(echoId))
                co_return;
            if (found) {
                complete(echoId, *found);
                co_return;
            }
        }
        for (const OutboxEntry::File &file : before.files) {
            if (!QFileInfo::exists(file.path)) {
                fail(echoId, tr("O arquivo %1 não foi encontrado.").arg(file.name));
                co_return;
            }
        }
        // Written to disk before the request goes: if the app stops midway, the next start knows
        // to look for the message. The entry is sure to exist here, as it was checked after the
        // last wait.
        entry(echoId)->startedAt = now();
        save();
        QJsonObject created;
        if (before.isAttachment()) {
            auto request =
                api->postAttachments(before.conversationId, before.filePaths(), before.content,
                                     before.isPrivate, echoId, uploadProgressOf(echoId));
            created = co_await request;
        } else {
            auto request =
                api->postText(before.conversationId, before.content, before.isPrivate, echoId);
            created = co_await request;
        }
        // The entry may be gone because the live event completed it or dropAll() removed it.
        if (!self || !find(echoId))
            co_return;
        ChatMessage message = ChatMessage::fromJson(created);
        message.echoId = echoId;
        complete(echoId, message);
    } catch (const RequestCancelled &) {
        // The account's client went: the send stays on disk for the next start.
    } catch (const TimeoutError &) {
        // No answer leaves the outcome unknown, so the send is queued again and not marked failed.
        if (self)
            waitForConnection(echoId);
    } catch (const TransportError &) {
        if (self)
            waitForConnection(echoId);
    } catch (const std::exception &error) {
        // Other errors mark the send failed, and it then goes again only through retry().
        if (self)
            fail(echoId, failureText(error));
    }
}

// Looks back page by page until the messages are older than the send: however many came
// after it, a send that arrived is found and never goes twice.
QCoro::Task<std::optional<ChatMessage>> Outbox::delivered(OutboxEntry sent) {
    QPointer<ChatwootApi> api = m_api;
    std::optional<qint64> before;
    for (int page = 0; page < maxLookupPages && api; ++page) {
        // The first page is asked without an id, as the newest; each further one asks for messages
        // before the oldest id seen so far.
        auto pending = api->messages(sent.conversationId, before);
        const QList<QJsonObject> messages = co_await pending;
        qint64 oldestId = 0;
        qint64 oldestCreated = std::numeric_limits<qint64>::max();
        for (const QJsonObject &json : messages) {
            const ChatMessage message = ChatMessage::fromJson(json);
            if (sent.isMatchedBy(message, m_account.agentId))
                co_return message;
            if (message.id > 0 && (oldestId == 0 || message.id < oldestId))
                oldestId = message.id;
            oldestCreated = std::min(oldestCreated, message.createdAt);
        }
        // An empty page ends the search, and so does one whose oldest message predates the attempt
        // by more than the allowed clock difference, since earlier pages would be older still.
        if (oldestId == 0 || oldestCreated < sent.startedAt - OutboxEntry::clockSkewSeconds)
            break;
        before = oldestId;
    }
    // Without a match start() goes on to send the message.
    co_return std::nullopt;
}

void Outbox::complete(const QString &echoId, const ChatMessage &message) {
    const OutboxEntry *done = find(echoId);
    if (!done)
        return;
    // Copied before the removal, which invalidates done.
    const qint64 conversationId = done->conversationId;
    m_entries.removeIf([&](const OutboxEntry &e) { return e.echoId == echoId; });
    save();
    if (MessageStore *store = m_storeOf ? m_storeOf(conversationId) : nullptr) {
        // The pending row goes before the server's message comes in, so the two are not shown
        // together. A message without an id, or with neither body nor attachments, adds no row.
        store->dropPending(echoId);
        if (message.id != 0 && (!message.body.isEmpty() || !message.attachments.isEmpty()))
            store->takeLive(message);
    }
    emit changed(conversationId);
    noteBusy();
    pump();
}

void Outbox::fail(const QString &echoId, const QString &reason) {
    OutboxEntry *failed = entry(echoId);
    if (!failed)
        return;
    failed->state = OutboxEntry::State::Failed;
    failed->reason = reason;
    // The failure is saved, so it is still there for the agent after a restart.
    save();
    show(*failed);
    const QString text =
        failed->isAttachment() ? tr("Falha ao enviar anexo") : tr("Falha ao enviar mensagem");
    // Copied before the signals, because a slot may discard the entry and leave failed dangling.
    const qint64 conversationId = failed->conversationId;
    // A missing file reads "Falha ao enviar anexo: O arquivo a.pdf não foi encontrado."; without a
    // reason only the first part is given.
    emit refused(conversationId, reason.isEmpty() ? text : text + QStringLiteral(": ") + reason);
    emit changed(conversationId);
    noteBusy();
    // The failed entry no longer holds its conversation back, so the next queued one can go.
    pump();
}

// No answer: the send may or may not have arrived. It is looked for before it goes again,
// when the connection is back or after a while without one.
void Outbox::waitForConnection(const QString &echoId) {
    OutboxEntry *queued = entry(echoId);
    if (!queued)
        return;
    // startedAt stays set, which is what makes the next start() look for the message first.
    queued->state = OutboxEntry::State::Queued;
    save();
    m_waiting = true;
    // Starting a running timer begins its delay anew, so several sends left without an answer
    // share one retry, counted from the last of them.
    m_retry->start(m_retryDelay);
    emit changed(queued->conversationId);
}

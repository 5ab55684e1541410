/*
 * Presents the messages of a MessageStore as a flat Qt list model. The store holds the rows: edits
 * made here are passed to it, and its signals come back as the model's begin/end calls. Beside the
 * rows the model keeps m_revisions, one number per row in the same order, renewed whenever the row
 * may need measuring again. Labels and screen reader texts are worked out from the message on
 * request.
 */
#include "chat_timeline_model.h"

#include "models/mention_text.h"

#include <algorithm>

#include <QDateTime>
#include <QHash>

namespace {

// Goes by direction alone, so an outgoing message from a bot counts too.
bool agentSide(const ChatMessage &message) {
    return message.messageType == ChatMessage::Outgoing;
}

QString attachmentKind(const Attachment &attachment) {
    if (attachment.isImage())
        return ChatTimelineModel::tr("Imagem");
    if (attachment.isAudio())
        return ChatTimelineModel::tr("Áudio");
    return ChatTimelineModel::tr("Arquivo");
}

// Shared by every timeline, so that a delegate moved to another model never takes one row's
// measure for another's.
quint64 nextRevision() {
    static quint64 next = 0;
    // The first number given is 1, which leaves 0 free as a filler.
    return ++next;
}

} // namespace

ChatTimelineModel::ChatTimelineModel(QObject *parent)
    : QAbstractListModel(parent)
    , m_own(new MessageStore(this)) {
    // No view can be attached yet, so no reset is needed around this call.
    follow(m_own);
}

void ChatTimelineModel::setStore(MessageStore *store) {
    // follow() replaces the rows and their revisions together, so it has to run inside the reset.
    // A null store brings back the model's own one.
    beginResetModel();
    follow(store ? store : m_own);
    endResetModel();
}

void ChatTimelineModel::follow(MessageStore *store) {
    // The old links go first; otherwise the model would go on hearing the former store, or hear
    // the same one twice.
    for (const QMetaObject::Connection &link : std::as_const(m_links))
        disconnect(link);
    m_store = store;
    m_links = {
        connect(store, &MessageStore::aboutToInsert, this,
                [this](int first, int last) {
                    m_insertAt = first;
                    // Both ends are included, so rows 3 to 5 make 3. Place and count are kept
                    // because the inserted signal is handled without arguments.
                    m_insertCount = last - first + 1;
                    beginInsertRows({}, first, last);
                }),
        connect(store, &MessageStore::inserted, this,
                [this] {
                    QList<quint64> fresh;
                    fresh.reserve(m_insertCount);
                    for (int i = 0; i < m_insertCount; ++i)
                        fresh.append(nextRevision());
                    // The filler zeros push the later rows' numbers down unchanged, then the new
                    // ones overwrite them: [7, 8] with two rows put in front becomes [0, 0, 7, 8]
                    // and then [9, 10, 7, 8]. This must be done before endInsertRows(), when views
                    // start asking about the new rows.
                    m_revisions.insert(m_insertAt, m_insertCount, 0);
                    std::copy(fresh.cbegin(), fresh.cend(), m_revisions.begin() + m_insertAt);
                    endInsertRows();
                }),
        connect(store, &MessageStore::aboutToRemove, this,
                [this](int first, int last) {
                    beginRemoveRows({}, first, last);
                    // Dropped after beginRemoveRows(), so that whoever listens to that
                    // announcement still finds the numbers in step with the rows.
                    m_revisions.remove(first, last - first + 1);
                }),
        connect(store, &MessageStore::removed, this, [this] { endRemoveRows(); }),
        connect(store, &MessageStore::aboutToReset, this, [this] { beginResetModel(); }),
        connect(store, &MessageStore::wasReset, this,
                [this] {
                    // The store has its new rows by now, and views read them again as soon as the
                    // reset ends.
                    renumber();
                    endResetModel();
                }),
        connect(store, &MessageStore::changed, this,
                [this](int row) {
                    // Renewed before the signal, so that a delegate reacting to it does not reuse
                    // the old measure.
                    m_revisions[row] = nextRevision();
                    const QModelIndex changed = index(row);
                    emit dataChanged(changed, changed);
                }),
        // A conversation's store that goes first leaves the model on its own, empty one.
        connect(store, &QObject::destroyed, this,
                [this] {
                    beginResetModel();
                    follow(m_own);
                    endResetModel();
                }),
    };
    renumber();
}

// Gives every row of the current store a new number, even a row that had one before.
void ChatTimelineModel::renumber() {
    m_revisions.clear();
    m_revisions.reserve(m_store->rowCount());
    for (int row = 0; row < m_store->rowCount(); ++row)
        m_revisions.append(nextRevision());
}

const QList<ChatMessage> &ChatTimelineModel::messages() const {
    return m_store->messages();
}

// Writes to whichever store is followed, shared or own; the rows change here when its signals
// arrive.
void ChatTimelineModel::setMessages(const QList<ChatMessage> &messages) {
    m_store->replace(messages);
}

void ChatTimelineModel::prependOlder(const QList<ChatMessage> &older) {
    // An empty store has no oldest message to put the others in front of, so they become its whole
    // content. Otherwise the store gets back its own hasOlder(), as this call brings no news about
    // that.
    if (m_store->isEmpty())
        m_store->replace(older);
    else
        m_store->takeOlder(m_store->oldestId(), older, m_store->hasOlder());
}

void ChatTimelineModel::append(const ChatMessage &message) {
    m_store->takeLive(message);
}

bool ChatTimelineModel::update(const ChatMessage &message) {
    return m_store->takeUpdate(message);
}

void ChatTimelineModel::setMyAgentId(qint64 id) {
    if (id == m_myAgentId)
        return;
    // Captions change row heights, which a view measures again only after a reset.
    beginResetModel();
    m_myAgentId = id;
    // The messages are the same, but their writer captions may come or go, so a measure kept under
    // an old number must not be found again.
    for (quint64 &revision : m_revisions)
        revision = nextRevision();
    endResetModel();
}

// Names the writer only where the reader could not tell: a bot or another agent. With own id 7, a
// user with id 9 is named and one with id 7 is not. While either id is still 0 the two cannot be
// told apart, and the result is empty.
QString ChatTimelineModel::writerName(const ChatMessage &message) const {
    if (message.messageType != ChatMessage::Outgoing)
        return {};
    if (message.senderKind == QLatin1String("agent_bot"))
        return message.senderName.isEmpty() ? tr("Bot") : message.senderName;
    const bool otherAgent = message.senderKind == QLatin1String("user") && m_myAgentId != 0 &&
                            message.senderId != 0 && message.senderId != m_myAgentId;
    if (!otherAgent)
        return {};
    return message.senderName.isEmpty() ? tr("Agente") : message.senderName;
}

// Asking the C library for local time reads the zone file each time; a long timeline asks for
// thousands of labels at once. The offset from UTC is looked up once per quarter hour, which is
// as fine as any zone's transitions fall.
QString ChatTimelineModel::timeLabel(qint64 createdAt) {
    if (createdAt == 0)
        return {};
    constexpr qint64 bucketSeconds = 15 * 60;
    static QHash<qint64, int> offsets;
    // Division rounds towards zero, so times before 1970 need one less: -1 belongs to bucket -1,
    // not 0.
    const qint64 bucket = createdAt / bucketSeconds - (createdAt % bucketSeconds < 0 ? 1 : 0);
    auto found = offsets.constFind(bucket);
    if (found == offsets.cend()) {
        // Keeps the cache bounded. Clearing comes before the insertion, which then gives `found` a
        // valid place again.
        if (offsets.size() > 100000)
            offsets.clear();
        found = offsets.insert(
            bucket, QDateTime::fromSecsSinceEpoch(bucket * bucketSeconds).offsetFromUtc());
    }
    const qint64 local = createdAt + *found;
    // The second remainder brings negative times into the day: createdAt 1000 at an offset of
    // -10800 gives -9800, then 76600, which reads "21:16".
    const qint64 secondOfDay = ((local % 86400) + 86400) % 86400;
    return QStringLiteral("%1:%2")
        .arg(secondOfDay / 3600, 2, 10, QLatin1Char('0'))
        .arg(secondOfDay / 60 % 60, 2, 10, QLatin1Char('0'));
}

// The parts come in reading order: who, attachments, body, time. The caller passes the writer
// because this function is static and does not know the agent's id; an empty writer means the
// agent or the contact, told apart by direction. The agent's own note thus starts with "Nota
// privada de Você".
QString ChatTimelineModel::accessibleText(const ChatMessage &message, const QString &writer) {
    if (message.messageType == ChatMessage::Activity)
        return message.body;
    QStringList parts;
    QString who = !writer.isEmpty() ? writer : agentSide(message) ? tr("Você") : tr("Contato");
    if (message.isPrivate)
        who = tr("Nota privada de %1").arg(who);
    parts.append(who);
    for (const Attachment &attachment : message.attachments)
        parts.append(attachmentKind(attachment));
    if (!message.body.isEmpty())
        parts.append(MentionText::readable(message.body));
    // Without this check a message with no time would be read out with that of the epoch.
    if (message.createdAt != 0)
        parts.append(
            QDateTime::fromSecsSinceEpoch(message.createdAt).toString(QStringLiteral("HH:mm")));
    return parts.join(QStringLiteral(", "));
}

QString ChatTimelineModel::accessibleStatus(const ChatMessage &message) {
    // A note has no delivery, but one of the agent's own that is still going, or failed, does.
    if (!agentSide(message) || (message.isPrivate && message.echoId.isEmpty()))
        return {};
    const QString &status = message.deliveryStatus;
    if (status == QLatin1String("failed"))
        return message.externalError.isEmpty() ? tr("Falhou")
                                               : tr("Falhou: %1").arg(message.externalError);
    if (status == QLatin1String("read"))
        return tr("Lida");
    if (status == QLatin1String("delivered"))
        return tr("Entregue");
    if (status == QLatin1String("progress"))
        return tr("Enviando");
    // A status not named above, an empty one included, reads as sent.
    return tr("Enviada");
}

int ChatTimelineModel::rowCount(const QModelIndex &parent) const {
    // Messages have no children, and a list model has to say so for a valid parent.
    return parent.isValid() ? 0 : m_store->rowCount();
}

QVariant ChatTimelineModel::data(const QModelIndex &index, int role) const {
    // Turns away indexes of other models and rows out of range, so the store is asked only for
    // rows it has.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const ChatMessage &message = m_store->row(index.row());
    switch (role) {
    case MessageRole:
        // The variant holds a copy, which stays good when the store changes later.
        return QVariant::fromValue(message);
    case IdRole:
        return message.id;
    case Qt::DisplayRole:
        return message.body;
    case WriterRole:
        return writerName(message);
    case Qt::AccessibleTextRole:
        // Uses the same writer as WriterRole, so that what is heard agrees with the caption.
        return accessibleText(message, writerName(message));
    case Qt::AccessibleDescriptionRole:
        return accessibleStatus(message);
    default:
        return {};
    }
}

QHash<int, QByteArray> ChatTimelineModel::roleNames() const {
    // Starts from the inherited names, so that the standard roles keep theirs.
    QHash<int, QByteArray> names = QAbstractListModel::roleNames();
    names.insert(MessageRole, "message");
    names.insert(IdRole, "id");
    names.insert(WriterRole, "writer");
    return names;
}

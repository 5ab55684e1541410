#include "chat_timeline_model.h"

#include <algorithm>

#include <QDateTime>
#include <QHash>

namespace {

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
    return ++next;
}

} // namespace

ChatTimelineModel::ChatTimelineModel(QObject *parent)
    : QAbstractListModel(parent) {}

void ChatTimelineModel::setMessages(const QList<ChatMessage> &messages) {
    beginResetModel();
    // Shared with the caller's list until either changes: a caller that lets its list go (as
    // a loaded page does) leaves the model the only owner, and a live message then costs no
    // copy of the conversation.
    m_messages = messages;
    m_revisions.clear();
    m_revisions.reserve(messages.size());
    m_ids.clear();
    m_ids.reserve(messages.size());
    for (const ChatMessage &message : messages) {
        m_ids.insert(message.id);
        m_revisions.append(nextRevision());
    }
    endResetModel();
}

void ChatTimelineModel::prependOlder(const QList<ChatMessage> &older) {
    if (older.isEmpty())
        return;
    beginInsertRows({}, 0, int(older.size()) - 1);
    // One by one at the front: a list that grows there keeps spare room there, so most pages
    // cost their own length and only a growth of the block moves the conversation.
    for (auto it = older.crbegin(); it != older.crend(); ++it) {
        m_messages.prepend(*it);
        m_revisions.prepend(nextRevision());
        m_ids.insert(it->id);
    }
    endInsertRows();
}

void ChatTimelineModel::append(const ChatMessage &message) {
    if (m_ids.contains(message.id))
        return;
    const int row = int(m_messages.size());
    beginInsertRows({}, row, row);
    m_messages.append(message);
    m_revisions.append(nextRevision());
    m_ids.insert(message.id);
    endInsertRows();
}

bool ChatTimelineModel::update(const ChatMessage &message) {
    if (!m_ids.contains(message.id))
        return false;
    // Ids ascend with the rows.
    const auto found =
        std::lower_bound(m_messages.begin(), m_messages.end(), message.id,
                         [](const ChatMessage &shown, qint64 id) { return shown.id < id; });
    if (found == m_messages.end() || found->id != message.id)
        return false;
    *found = message;
    const int row = int(found - m_messages.begin());
    m_revisions[row] = nextRevision();
    const QModelIndex changed = index(row);
    emit dataChanged(changed, changed);
    return true;
}

void ChatTimelineModel::setMyAgentId(qint64 id) {
    if (id == m_myAgentId)
        return;
    // Captions change row heights, which a view measures again only after a reset.
    beginResetModel();
    m_myAgentId = id;
    for (quint64 &revision : m_revisions)
        revision = nextRevision();
    endResetModel();
}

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
    const qint64 bucket = createdAt / bucketSeconds - (createdAt % bucketSeconds < 0 ? 1 : 0);
    auto found = offsets.constFind(bucket);
    if (found == offsets.cend()) {
        if (offsets.size() > 100000)
            offsets.clear();
        found = offsets.insert(
            bucket, QDateTime::fromSecsSinceEpoch(bucket * bucketSeconds).offsetFromUtc());
    }
    const qint64 local = createdAt + *found;
    const qint64 secondOfDay = ((local % 86400) + 86400) % 86400;
    return QStringLiteral("%1:%2")
        .arg(secondOfDay / 3600, 2, 10, QLatin1Char('0'))
        .arg(secondOfDay / 60 % 60, 2, 10, QLatin1Char('0'));
}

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
        parts.append(message.body);
    if (message.createdAt != 0)
        parts.append(
            QDateTime::fromSecsSinceEpoch(message.createdAt).toString(QStringLiteral("HH:mm")));
    return parts.join(QStringLiteral(", "));
}

QString ChatTimelineModel::accessibleStatus(const ChatMessage &message) {
    if (!agentSide(message) || message.isPrivate)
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
    return tr("Enviada");
}

int ChatTimelineModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : int(m_messages.size());
}

QVariant ChatTimelineModel::data(const QModelIndex &index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const ChatMessage &message = m_messages.at(index.row());
    switch (role) {
    case MessageRole:
        return QVariant::fromValue(message);
    case IdRole:
        return message.id;
    case Qt::DisplayRole:
        return message.body;
    case WriterRole:
        return writerName(message);
    case Qt::AccessibleTextRole:
        return accessibleText(message, writerName(message));
    case Qt::AccessibleDescriptionRole:
        return accessibleStatus(message);
    default:
        return {};
    }
}

QHash<int, QByteArray> ChatTimelineModel::roleNames() const {
    QHash<int, QByteArray> names = QAbstractListModel::roleNames();
    names.insert(MessageRole, "message");
    names.insert(IdRole, "id");
    names.insert(WriterRole, "writer");
    return names;
}

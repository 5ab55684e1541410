#include "conversation_list_model.h"

#include "conversation_tile.h"
#include "models/json_values.h"
#include "models/text_match.h"

#include <algorithm>
#include <numeric>

ConversationListModel::ConversationListModel(QObject *parent)
    : QAbstractListModel(parent) {}

ConversationListModel::Entry ConversationListModel::entryOf(const QJsonObject &conversation) {
    Entry entry;
    entry.conversation = conversation;
    entry.id = JsonValues::integer(conversation.value(QLatin1String("id"))).value_or(0);
    entry.inboxId = JsonValues::integer(conversation.value(QLatin1String("inbox_id"))).value_or(0);
    entry.name = ConversationTile::searchableName(conversation);
    entry.phone = ConversationTile::searchablePhone(conversation);
    entry.activity = activityOf(conversation);
    return entry;
}

void ConversationListModel::setConversations(const QList<QJsonObject> &conversations) {
    beginResetModel();
    m_all.clear();
    m_all.reserve(conversations.size());
    for (const QJsonObject &conversation : conversations)
        m_all.append(entryOf(conversation));
    applyFilter();
    endResetModel();
}

void ConversationListModel::setFits(Fits fits) {
    m_fits = std::move(fits);
}

qint64 ConversationListModel::activityOf(const QJsonObject &conversation) {
    const std::optional<qint64> activity =
        JsonValues::integer(conversation.value(QLatin1String("last_activity_at")));
    if (activity)
        return *activity;
    return qint64(conversation.value(QLatin1String("timestamp")).toDouble());
}

int ConversationListModel::indexOfId(qint64 id) const {
    for (int i = 0; i < m_all.size(); ++i)
        if (m_all.at(i).id == id)
            return i;
    return -1;
}

int ConversationListModel::visibleRowOf(int index) const {
    const auto found = std::lower_bound(m_visible.cbegin(), m_visible.cend(), index);
    return found != m_visible.cend() && *found == index ? int(found - m_visible.cbegin()) : -1;
}

int ConversationListModel::placeFor(qint64 activity, int skipping) const {
    int place = 0;
    for (int i = 0; i < m_all.size(); ++i) {
        if (i == skipping)
            continue;
        if (m_all.at(i).activity < activity)
            return place;
        ++place;
    }
    return place;
}

void ConversationListModel::upsert(const QJsonObject &conversation) {
    const Entry entry = entryOf(conversation);
    const int index = indexOfId(entry.id);
    const bool fits = !m_fits || m_fits(conversation);
    if (index >= 0 && fits && matchesSearch(entry) == matchesSearch(m_all.at(index))) {
        m_all[index] = entry;
        if (const int row = visibleRowOf(index); row >= 0)
            emit dataChanged(this->index(row), this->index(row));
    }
    if (index < 0 && !fits)
        return;
    if (m_frozen) {
        m_thawing.append(conversation);
        return;
    }
    place(conversation);
}

// Puts the conversation where it belongs now: out of the tab, in at its place, or moved
// there, with the views told each step so that their current row and selection follow.
void ConversationListModel::place(const QJsonObject &conversation) {
    const Entry entry = entryOf(conversation);
    const int index = indexOfId(entry.id);
    const bool fits = !m_fits || m_fits(conversation);
    // Out, then back in if it still fits: also when the search now shows or hides it.
    const bool searchChanged = index >= 0 && matchesSearch(entry) != matchesSearch(m_all.at(index));
    if (index >= 0 && (!fits || searchChanged)) {
        removeEntry(index);
        if (fits)
            place(conversation);
        return;
    }
    if (!fits)
        return;
    const int to = placeFor(entry.activity, index);
    if (index < 0) {
        const bool shown = matchesSearch(entry);
        int row = 0;
        for (int i = 0; i < to; ++i)
            row += matchesSearch(m_all.at(i)) ? 1 : 0;
        if (shown)
            beginInsertRows({}, row, row);
        m_all.insert(to, entry);
        applyFilter();
        if (shown)
            endInsertRows();
        return;
    }
    m_all[index] = entry;
    if (to == index)
        return;
    const int from = visibleRowOf(index);
    if (from < 0) {
        m_all.move(index, to);
        applyFilter();
        return;
    }
    // The rows shown before the entry's new place, once it has left its old one.
    int toRow = m_search.isEmpty() ? to : 0;
    for (int i = 0, counted = 0; !m_search.isEmpty() && counted < to; ++i) {
        if (i == index)
            continue;
        toRow += matchesSearch(m_all.at(i)) ? 1 : 0;
        ++counted;
    }
    // In the rows before the move, as Qt counts the destination.
    const int destination = toRow > from ? toRow + 1 : toRow;
    const bool moves = destination != from && destination != from + 1;
    if (moves)
        beginMoveRows({}, from, from, {}, destination);
    m_all.move(index, to);
    applyFilter();
    if (moves)
        endMoveRows();
}

void ConversationListModel::dropMissing(const QSet<qint64> &seen, qint64 since) {
    for (int i = int(m_all.size()) - 1; i >= 0; --i) {
        const Entry &entry = m_all.at(i);
        if (seen.contains(entry.id) || entry.activity < since)
            continue;
        removeEntry(i);
    }
}

void ConversationListModel::removeEntry(int index) {
    const int row = visibleRowOf(index);
    if (row >= 0)
        beginRemoveRows({}, row, row);
    m_all.removeAt(index);
    applyFilter();
    if (row >= 0)
        endRemoveRows();
}

void ConversationListModel::setOrderFrozen(bool frozen) {
    if (frozen == m_frozen)
        return;
    m_frozen = frozen;
    if (frozen)
        return;
    // The newest state of each conversation, in the order they last changed.
    const QList<QJsonObject> thawing = std::exchange(m_thawing, {});
    QSet<qint64> seen;
    QList<QJsonObject> newest;
    for (auto it = thawing.crbegin(); it != thawing.crend(); ++it)
        if (!seen.contains(entryOf(*it).id)) {
            seen.insert(entryOf(*it).id);
            newest.prepend(*it);
        }
    for (const QJsonObject &conversation : newest)
        place(conversation);
}

void ConversationListModel::appendConversations(const QList<QJsonObject> &conversations) {
    QList<int> shown;
    for (const QJsonObject &conversation : conversations) {
        m_all.append(entryOf(conversation));
        if (matchesSearch(m_all.constLast()))
            shown.append(int(m_all.size()) - 1);
    }
    if (shown.isEmpty())
        return;
    const int first = int(m_visible.size());
    beginInsertRows({}, first, first + int(shown.size()) - 1);
    m_visible.append(shown);
    endInsertRows();
}

void ConversationListModel::setChannels(const QHash<qint64, QString> &channelTypeByInboxId) {
    m_channels = channelTypeByInboxId;
    if (!m_visible.isEmpty())
        emit dataChanged(index(0), index(int(m_visible.size()) - 1), {ChannelTypeRole});
}

void ConversationListModel::setSelection(bool selecting, const QList<qint64> &selectedIds) {
    const QSet<qint64> selected(selectedIds.cbegin(), selectedIds.cend());
    const bool modeChanged = selecting != m_selecting;
    // Only the rows whose mark changes are told, unless the mark column comes or goes.
    int first = -1;
    int last = -1;
    for (int row = 0; row < m_visible.size(); ++row) {
        const qint64 id = m_all.at(m_visible.at(row)).id;
        if (modeChanged || m_selected.contains(id) != selected.contains(id)) {
            if (first < 0)
                first = row;
            last = row;
        }
    }
    m_selecting = selecting;
    m_selected = selected;
    if (first < 0)
        return;
    QList<int> roles{SelectedRole, Qt::AccessibleDescriptionRole};
    if (modeChanged)
        roles.append(SelectingRole);
    emit dataChanged(index(first), index(last), roles);
}

void ConversationListModel::setOpenId(qint64 id) {
    if (id == m_openId)
        return;
    const qint64 before = m_openId;
    m_openId = id;
    for (int row = 0; row < m_visible.size(); ++row) {
        const qint64 rowId = m_all.at(m_visible.at(row)).id;
        if (rowId == before || rowId == id)
            emit dataChanged(index(row), index(row), {OpenRole, Qt::AccessibleDescriptionRole});
    }
}

void ConversationListModel::setSearchText(const QString &text) {
    const QString search = TextMatch::folded(text.trimmed());
    if (search == m_search)
        return;
    beginResetModel();
    m_search = search;
    m_searchDigits = TextMatch::phoneDigitsOf(text.trimmed());
    applyFilter();
    endResetModel();
}

void ConversationListModel::applyFilter() {
    // Without a search every row shows: the rows shown are 0, 1, … and only their number
    // changes.
    if (m_search.isEmpty()) {
        const int before = int(m_visible.size());
        if (before == m_all.size() && (before == 0 || m_visible.constLast() == before - 1))
            return;
        m_visible.resize(m_all.size());
        std::iota(m_visible.begin(), m_visible.end(), 0);
        return;
    }
    m_visible.resize(0);
    m_visible.reserve(m_all.size());
    for (int i = 0; i < m_all.size(); ++i) {
        if (matchesSearch(m_all.at(i)))
            m_visible.append(i);
    }
}

bool ConversationListModel::matchesSearch(const Entry &entry) const {
    return m_search.isEmpty() || entry.name.contains(m_search) || entry.phone.contains(m_search) ||
           (!m_searchDigits.isEmpty() && TextMatch::digitsOf(entry.phone).contains(m_searchDigits));
}

const ConversationListModel::Entry *ConversationListModel::entryAt(int row) const {
    if (row < 0 || row >= m_visible.size())
        return nullptr;
    return &m_all.at(m_visible.at(row));
}

QJsonObject ConversationListModel::conversationAt(int row) const {
    const Entry *entry = entryAt(row);
    return entry ? entry->conversation : QJsonObject();
}

qint64 ConversationListModel::idAt(int row) const {
    const Entry *entry = entryAt(row);
    return entry ? entry->id : 0;
}

int ConversationListModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : int(m_visible.size());
}

QVariant ConversationListModel::data(const QModelIndex &index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Entry *entry = entryAt(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return ConversationTile::content(entry->conversation).name;
    case Qt::AccessibleTextRole:
        return accessibleText(*entry);
    case Qt::AccessibleDescriptionRole:
        return accessibleDescription(*entry);
    case ConversationRole:
        return entry->conversation;
    case IdRole:
        return entry->id;
    case ChannelTypeRole:
        return m_channels.value(entry->inboxId);
    case SelectedRole:
        return m_selected.contains(entry->id);
    case OpenRole:
        return m_openId != 0 && entry->id == m_openId;
    case SelectingRole:
        return m_selecting;
    default:
        return {};
    }
}

QString ConversationListModel::accessibleText(const Entry &entry) const {
    const ConversationTile::Content shown = ConversationTile::content(entry.conversation);
    QStringList parts{shown.name};
    const QString time = ConversationTile::time(shown.timestamp);
    if (!time.isEmpty())
        parts.append(time);
    parts.append(shown.lastMessage.isEmpty() ? ConversationTile::emptyMessageText()
                                             : shown.lastMessage);
    parts.append(shown.labels);
    return parts.join(QStringLiteral(", "));
}

QString ConversationListModel::accessibleDescription(const Entry &entry) const {
    QStringList parts;
    const qint64 unread = ConversationTile::content(entry.conversation).unreadCount;
    if (unread > 0)
        parts.append(tr("%1 não lidas").arg(unread));
    if (m_selected.contains(entry.id))
        parts.append(tr("selecionada"));
    if (m_openId != 0 && entry.id == m_openId)
        parts.append(tr("aberta"));
    return parts.join(QStringLiteral(", "));
}

QHash<int, QByteArray> ConversationListModel::roleNames() const {
    QHash<int, QByteArray> names = QAbstractListModel::roleNames();
    names.insert(ConversationRole, "conversation");
    names.insert(IdRole, "id");
    names.insert(ChannelTypeRole, "channelType");
    names.insert(SelectedRole, "selected");
    names.insert(SelectingRole, "selecting");
    names.insert(OpenRole, "open");
    return names;
}

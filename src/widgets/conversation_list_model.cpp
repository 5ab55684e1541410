/*
 * Holds the conversations in a hash by id, while ConversationOrder keys decide the row order: a
 * row number is the rank of a key in shown(), which is m_all or, during a search, m_matching.
 * Whole lists and pages go in through appendEntry in the order given, single changes through
 * upsert and then place. Keys carry the id of their entry, so the hash and the orders have to
 * change together, between the begin and end calls that tell the views. While frozen, upsert
 * changes rows in place and queues the conversation, and setOrderFrozen(false) places what was
 * queued.
 */
#include "conversation_list_model.h"

#include "conversation_tile.h"
#include "models/json_values.h"
#include "models/text_match.h"

#include <algorithm>

ConversationListModel::ConversationListModel(QObject *parent)
    : QAbstractListModel(parent) {}

ConversationListModel::Entry ConversationListModel::entryOf(const QJsonObject &conversation) {
    Entry entry;
    entry.conversation = conversation;
    // Without a usable id the entry is held under 0, the value setOpenId takes for no chat.
    entry.id = JsonValues::integer(conversation.value(QLatin1String("id"))).value_or(0);
    entry.inboxId = JsonValues::integer(conversation.value(QLatin1String("inbox_id"))).value_or(0);
    entry.name = ConversationTile::searchableName(conversation);
    entry.phone = ConversationTile::searchablePhone(conversation);
    entry.activity = activityOf(conversation);
    // A control character parts the labels, so a comma or space inside a label does not read as a
    // border between two.
    entry.labelsKey = ConversationTile::labels(conversation).join(QChar(0x1f));
    return entry;
}

// The given list is taken as it is, without asking m_fits. The search, the selection and the open
// id stay, and appendEntry fills m_matching again under the current search.
void ConversationListModel::setConversations(const QList<QJsonObject> &conversations) {
    beginResetModel();
    m_entries.clear();
    m_all.clear();
    m_matching.clear();
    m_entries.reserve(conversations.size());
    for (const QJsonObject &conversation : conversations)
        appendEntry(entryOf(conversation));
    endResetModel();
}

// Rows already held are not tested again here; the new rule counts from the next upsert or place.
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

// The id stays 0 for the caller to fill in before the key enters an order, since entryAt finds an
// entry by the id in its key.
ConversationOrder::Key ConversationListModel::nextPlace(qint64 activity) {
    return {activity, ++m_sequence, 0};
}

// Looks the row up by entry.place, so the entry must already carry its key; -1 means the search
// hides it.
int ConversationListModel::shownRowOf(const Entry &entry) const {
    const ConversationOrder &order = shown();
    return order.contains(entry.place) ? order.rankOf(entry.place) : -1;
}

void ConversationListModel::upsert(const QJsonObject &conversation) {
    Entry entry = entryOf(conversation);
    const auto existing = m_entries.find(entry.id);
    const bool fits = !m_fits || m_fits(conversation);
    if (existing != m_entries.end() && fits && matchesSearch(entry) == matchesSearch(*existing)) {
        // Keeping the old key leaves the row where it stands, even if the activity is new; place
        // moves it later, at once or after the thaw.
        entry.place = existing->place;
        *existing = entry;
        if (const int row = shownRowOf(entry); row >= 0)
            emit dataChanged(index(row), index(row));
    }
    if (existing == m_entries.end() && !fits)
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
    Entry entry = entryOf(conversation);
    const auto existing = m_entries.constFind(entry.id);
    const bool fits = !m_fits || m_fits(conversation);
    // Out, then back in if it still fits: also when the search now shows or hides it.
    const bool searchChanged =
        existing != m_entries.cend() && matchesSearch(entry) != matchesSearch(*existing);
    if (existing != m_entries.cend() && (!fits || searchChanged)) {
        // Once removed, the conversation is no longer held, so the nested call takes the insert
        // branch and goes no deeper.
        removeEntry(entry.id);
        if (fits)
            place(conversation);
        return;
    }
    if (!fits)
        return;
    if (existing == m_entries.cend()) {
        entry.place = nextPlace(entry.activity);
        insertEntry(std::move(entry));
        return;
    }
    const ConversationOrder::Key from = existing->place;
    // Compares with the activity in the key, not in the stored entry: upsert has already written
    // the new activity there, so that comparison would miss the move. An equal activity keeps the
    // old key, and with it the place among its equals.
    if (from.activity == entry.activity) {
        entry.place = from;
        m_entries[entry.id] = entry;
        return;
    }
    entry.place = nextPlace(entry.activity);
    entry.place.id = entry.id;
    const int fromRow = shownRowOf(*existing);
    // The rows shown before the new place, once the row has left its old one.
    const ConversationOrder &order = shown();
    // Moving down from row 1 to a key with rank 4, the rank counts the row itself, so toRow is 3
    // and destination 4. Moving up from row 5 to rank 0 leaves both at 0.
    const int toRow = order.rankOf(entry.place) - (fromRow >= 0 && from < entry.place ? 1 : 0);
    // In the rows before the move, as Qt counts the destination.
    const int destination = toRow > fromRow ? toRow + 1 : toRow;
    // Qt refuses a move onto the row's own place, and endMoveRows may only follow a beginMoveRows
    // that was accepted. The keys below change even when no row moves.
    const bool moves = fromRow >= 0 && destination != fromRow && destination != fromRow + 1;
    if (moves)
        beginMoveRows({}, fromRow, fromRow, {}, destination);
    m_all.erase(from);
    m_all.insert(entry.place);
    if (!m_search.isEmpty() && fromRow >= 0) {
        m_matching.erase(from);
        m_matching.insert(entry.place);
    }
    m_entries[entry.id] = entry;
    if (moves)
        endMoveRows();
}

void ConversationListModel::insertEntry(Entry entry) {
    entry.place.id = entry.id;
    const bool visible = matchesSearch(entry);
    // The rank is read before the key goes in, as beginInsertRows must be told the row ahead of
    // the change.
    const int row = visible ? shown().rankOf(entry.place) : -1;
    if (visible)
        beginInsertRows({}, row, row);
    m_all.insert(entry.place);
    if (visible && !m_search.isEmpty())
        m_matching.insert(entry.place);
    m_entries.insert(entry.id, std::move(entry));
    if (visible)
        endInsertRows();
}

void ConversationListModel::dropMissing(const QSet<qint64> &seen, qint64 since) {
    QList<qint64> gone;
    // The ids are collected first because removeEntry changes the hash being walked. With since at
    // 100, an unseen row of activity 120 goes and one of 90 stays, being older than what was read
    // again.
    for (const Entry &entry : std::as_const(m_entries))
        if (!seen.contains(entry.id) && entry.activity >= since)
            gone.append(entry.id);
    for (const qint64 id : std::as_const(gone))
        removeEntry(id);
}

void ConversationListModel::removeEntry(qint64 id) {
    const auto found = m_entries.constFind(id);
    if (found == m_entries.cend())
        return;
    // Key and row are taken before anything is erased: found no longer points to an entry
    // afterwards, and the row can only be looked up while its key is in the order.
    const ConversationOrder::Key place = found->place;
    const int row = shownRowOf(*found);
    if (row >= 0)
        beginRemoveRows({}, row, row);
    m_all.erase(place);
    m_matching.erase(place);
    m_entries.erase(found);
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
    // Walking backwards meets the newest state of an id first, and prepend restores the order: A1,
    // B1, A2 leaves B1, A2.
    for (auto it = thawing.crbegin(); it != thawing.crend(); ++it)
        if (!seen.contains(entryOf(*it).id)) {
            seen.insert(entryOf(*it).id);
            newest.prepend(*it);
        }
    for (const QJsonObject &conversation : newest)
        place(conversation);
}

// A row goes after every row held, whatever its activity: the pages come in the server's
// order, and the rows shown must not move under the agent's eyes.
void ConversationListModel::appendEntry(Entry entry) {
    // The key's activity is capped at that of the last row. After a last row of 100, a
    // conversation of 150 gets a key of 100 and a later sequence, so it still lands at the end.
    // Its entry keeps 150, so a later upsert moves it up. No signal is sent from here; the callers
    // wrap it in a reset or an insert.
    const qint64 last = m_all.isEmpty() ? entry.activity : m_all.last().activity;
    entry.place = nextPlace(std::min(last, entry.activity));
    entry.place.id = entry.id;
    m_all.insert(entry.place);
    if (!m_search.isEmpty() && matchesSearch(entry))
        m_matching.insert(entry.place);
    m_entries.insert(entry.id, std::move(entry));
}

void ConversationListModel::appendConversations(const QList<QJsonObject> &conversations) {
    QList<Entry> fresh;
    for (const QJsonObject &conversation : conversations) {
        Entry entry = entryOf(conversation);
        // A row an event already brought in (or a page that overlaps the one before) is
        // taken in place, never shown twice.
        if (m_entries.contains(entry.id)) {
            upsert(conversation);
            continue;
        }
        fresh.append(std::move(entry));
    }
    // Read after the loop, since the upserts in it can add or remove shown rows and send their own
    // signals, which must not fall inside the insert below.
    const int first = shown().size();
    int added = 0;
    for (const Entry &entry : std::as_const(fresh))
        added += matchesSearch(entry) ? 1 : 0;
    if (added > 0)
        beginInsertRows({}, first, first + added - 1);
    for (Entry &entry : fresh)
        appendEntry(std::move(entry));
    if (added > 0)
        endInsertRows();
}

void ConversationListModel::setChannels(const QHash<qint64, QString> &channelTypeByInboxId) {
    m_channels = channelTypeByInboxId;
    if (rowCount() > 0)
        emit dataChanged(index(0), index(rowCount() - 1), {ChannelTypeRole});
}

void ConversationListModel::setSelection(bool selecting, const QList<qint64> &selectedIds) {
    const QSet<qint64> selected(selectedIds.cbegin(), selectedIds.cend());
    const bool modeChanged = selecting != m_selecting;
    // Only the rows whose mark changes are told, unless the mark column comes or goes.
    int first = -1;
    int last = -1;
    // One signal covers the span from the first to the last changed row: if rows 2 and 7 change,
    // rows 2 to 7 are told. It goes out after the new state is stored, so that views read the new
    // marks.
    for (int row = 0; row < rowCount(); ++row) {
        const qint64 id = shown().at(row).id;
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
    // Both the row that was open and the one that now is need repainting; an id that is not held
    // or is hidden by the search is passed over.
    for (const qint64 changed : {before, id}) {
        const auto found = m_entries.constFind(changed);
        const int row = found == m_entries.cend() ? -1 : shownRowOf(*found);
        if (row >= 0)
            emit dataChanged(index(row), index(row), {OpenRole, Qt::AccessibleDescriptionRole});
    }
}

void ConversationListModel::setSearchText(const QString &text) {
    const QString search = TextMatch::folded(text.trimmed());
    if (search == m_search)
        return;
    // The reset has to begin before m_search changes, because shown() switches between the two
    // orders by it and the row count changes with it.
    beginResetModel();
    m_search = search;
    m_searchDigits = TextMatch::phoneDigitsOf(text.trimmed());
    rebuildMatching();
    endResetModel();
}

void ConversationListModel::rebuildMatching() {
    m_matching.clear();
    if (m_search.isEmpty())
        return;
    // The hash gives its entries in no set order; the keys put them in the same order as in m_all.
    for (const Entry &entry : std::as_const(m_entries))
        if (matchesSearch(entry))
            m_matching.insert(entry.place);
}

bool ConversationListModel::matchesSearch(const Entry &entry) const {
    // Digits are compared with digits, so 1198 finds a phone written "11 98". The check for empty
    // digits is needed because every string contains the empty one, and each row would match.
    return m_search.isEmpty() || entry.name.contains(m_search) || entry.phone.contains(m_search) ||
           (!m_searchDigits.isEmpty() && TextMatch::digitsOf(entry.phone).contains(m_searchDigits));
}

// The pointer leads into m_entries and holds only until that hash changes.
const ConversationListModel::Entry *ConversationListModel::entryAt(int row) const {
    if (row < 0 || row >= rowCount())
        return nullptr;
    const auto found = m_entries.constFind(shown().at(row).id);
    return found == m_entries.cend() ? nullptr : &*found;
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
    return parent.isValid() ? 0 : shown().size();
}

QVariant ConversationListModel::data(const QModelIndex &index, int role) const {
    // Also turns away rows out of range and indexes of another model, so entryAt is asked only for
    // a row that is shown.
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
        // The test for 0 keeps an entry held under id 0 from counting as open when no chat is.
        return m_openId != 0 && entry->id == m_openId;
    case SelectingRole:
        return m_selecting;
    case LabelsKeyRole:
        return entry->labelsKey;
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
    // A conversation without a last message still gets a spoken text here, while an empty time is
    // left out.
    parts.append(shown.lastMessage.isEmpty() ? ConversationTile::emptyMessageText()
                                             : shown.lastMessage);
    parts.append(shown.labels);
    return parts.join(QStringLiteral(", "));
}

// Joins only the states that apply, such as "3 não lidas, selecionada", and is empty when none
// does. It depends on the selection and the open id, which is why setSelection and setOpenId name
// this role in their signals.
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

#pragma once

#include <QAbstractListModel>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QSet>

#include <functional>

#include "conversation_order.h"

// One row of a conversation list.
struct ConversationListEntry {
    QJsonObject conversation;
    qint64 id = 0;
    qint64 inboxId = 0;
    QString name;        // folded (TextMatch), for the search
    QString phone;       // lower case, for the search
    qint64 activity = 0; // what the order goes by, newest first
    QString labelsKey;   // the labels joined, which alone change a row's height
    // Where the row stands now; it lags `activity` while the order is frozen.
    ConversationOrder::Key place;
};

// The conversations of one tab, in the server's order, narrowed by the local search. Rows
// carry the server's objects unchanged; the tile reads what it shows from them. A changed
// conversation updates its row in place, and comes in, goes out or moves to its place by its
// last activity as it now fits the tab; while the order is frozen (the pointer is over the
// list) rows only change in place, and the rest follows when it thaws. Finding, placing and
// moving a row take logarithmic time, so a live event costs about the same in a list of ten
// thousand rows as in one of a hundred.
class ConversationListModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role {
        ConversationRole = Qt::UserRole + 1, // QJsonObject, the server's conversation
        IdRole,                              // qint64 "id"
        ChannelTypeRole,                     // QString, the channel of its inbox or empty
        SelectedRole,                        // bool
        SelectingRole,                       // bool
        OpenRole,                            // bool: its chat is open beside the list
        LabelsKeyRole,                       // QString: its labels, one string to key sizes by
    };

    explicit ConversationListModel(QObject *parent = nullptr);

    void setConversations(const QList<QJsonObject> &conversations);
    // Whether a conversation belongs in this tab; unset: every one does.
    using Fits = std::function<bool(const QJsonObject &conversation)>;
    void setFits(Fits fits);
    // A conversation as it is now: its row takes it, and it comes, goes or moves as above.
    void upsert(const QJsonObject &conversation);
    void setOrderFrozen(bool frozen);
    // The rows read again (`seen`) reach back to activity `since`: a row as recent that was
    // not among them has left the tab.
    void dropMissing(const QSet<qint64> &seen, qint64 since);
    bool contains(qint64 id) const { return m_entries.contains(id); }
    bool isOrderFrozen() const { return m_frozen; }
    // Adds rows after the last ones (a next page), narrowed by the search as the others; the
    // rows already shown stay where they are.
    void appendConversations(const QList<QJsonObject> &conversations);
    // Inbox id -> channel type ("Channel::Whatsapp", ...).
    void setChannels(const QHash<qint64, QString> &channelTypeByInboxId);
    void setSelection(bool selecting, const QList<qint64> &selectedIds);
    // The conversation whose chat is open; 0 for none.
    void setOpenId(qint64 id);
    qint64 openId() const { return m_openId; }
    // Keeps the conversations whose contact name or phone number contains the trimmed text,
    // without regard to letter case; blank text keeps all. Sends no request.
    void setSearchText(const QString &text);

    int totalCount() const { return int(m_entries.size()); }
    QJsonObject conversationAt(int row) const;
    qint64 idAt(int row) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    using Entry = ConversationListEntry;

    static Entry entryOf(const QJsonObject &conversation);
    static qint64 activityOf(const QJsonObject &conversation);
    ConversationOrder::Key nextPlace(qint64 activity);
    // The order of the rows shown: every row without a search, the matching ones with one.
    const ConversationOrder &shown() const { return m_search.isEmpty() ? m_all : m_matching; }
    int shownRowOf(const Entry &entry) const;
    void place(const QJsonObject &conversation);
    void insertEntry(Entry entry);
    void removeEntry(qint64 id);
    void appendEntry(Entry entry);
    const Entry *entryAt(int row) const;
    void rebuildMatching();
    bool matchesSearch(const Entry &entry) const;
    QString accessibleText(const Entry &entry) const;
    QString accessibleDescription(const Entry &entry) const;

    QHash<qint64, Entry> m_entries;
    ConversationOrder m_all;
    ConversationOrder m_matching; // the rows the search keeps; empty without a search
    qint64 m_sequence = 0;        // orders rows of the same activity as they came
    QHash<qint64, QString> m_channels;
    QSet<qint64> m_selected;
    qint64 m_openId = 0;
    bool m_selecting = false;
    Fits m_fits;
    bool m_frozen = false;
    QList<QJsonObject> m_thawing; // changes that move rows, kept while frozen
    QString m_search;             // trimmed, folded (TextMatch)
    QString m_searchDigits;       // when the search reads as a phone number
};

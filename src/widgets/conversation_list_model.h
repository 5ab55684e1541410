#pragma once

#include <QAbstractListModel>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QSet>

// The conversations of one tab, in the server's order, narrowed by the local search. Rows
// carry the server's objects unchanged; the tile reads what it shows from them.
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
    };

    explicit ConversationListModel(QObject *parent = nullptr);

    void setConversations(const QList<QJsonObject> &conversations);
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

    int totalCount() const { return int(m_all.size()); }
    QJsonObject conversationAt(int row) const;
    qint64 idAt(int row) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    struct Entry {
        QJsonObject conversation;
        qint64 id = 0;
        qint64 inboxId = 0;
        QString name;  // lower case, for the search
        QString phone; // lower case, for the search
    };

    static Entry entryOf(const QJsonObject &conversation);
    const Entry *entryAt(int row) const;
    void applyFilter();
    bool matchesSearch(const Entry &entry) const;
    QString accessibleText(const Entry &entry) const;
    QString accessibleDescription(const Entry &entry) const;

    QList<Entry> m_all;
    QList<int> m_visible; // indexes into m_all, in order
    QHash<qint64, QString> m_channels;
    QSet<qint64> m_selected;
    qint64 m_openId = 0;
    bool m_selecting = false;
    QString m_search; // trimmed, lower case
};

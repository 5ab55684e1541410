#pragma once

#include <QCoroTask>
#include <QHash>
#include <QObject>
#include <QString>

#include <memory>

class AccountSession;

// Every stored account listens while the app runs, not only the one on screen, so that its
// customers notify the agent: a session is held for each account the agent has not set to
// notify nothing, and its cable (one socket per server for all its accounts) notifies by that
// account's rules. It makes no request: what it needs is in the stored records.
//
// The shell installs the app's one once the agent is past the lock; runs without it (tests of
// one screen) listen to the open account only.
class BackgroundAccounts : public QObject {
    Q_OBJECT
public:
    static BackgroundAccounts *instance();

    // Installs itself as instance() until it is destroyed.
    explicit BackgroundAccounts(QObject *parent = nullptr);
    ~BackgroundAccounts() override;

    // Reads the stored records and choices again: new accounts start listening, removed ones
    // and those set to notify nothing stop (unless something else holds their session).
    QCoro::Task<> refresh();

    // False for an account whose cable is not confirmed, or not listened to.
    bool isLive(const QString &serverId, qint64 accountId) const;
    bool isListening(const QString &serverId, qint64 accountId) const;
    // Conversations with customer messages the agent has not seen; 0 for an account not
    // listened to.
    int unreadCount(const QString &serverId, qint64 accountId) const;
    // The count of the account on screen, which the list publishes here.
    void setOpenUnread(int count);
    int openUnread() const { return m_openUnread; }

signals:
    void liveChanged(const QString &serverId, qint64 accountId, bool live);
    void unreadChanged(const QString &serverId, qint64 accountId, int count);
    void openUnreadChanged(int count);

private:
    static QString keyOf(const QString &serverId, qint64 accountId);

    QHash<QString, std::shared_ptr<AccountSession>> m_sessions;
    quint64 m_refreshes = 0;
    int m_openUnread = 0;
};

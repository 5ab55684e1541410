#pragma once

#include <QCoroTask>
#include <QHash>
#include <QWidget>

class DrawerEntryButton;
class QVBoxLayout;

// The drawer's lines for every registered account, the open one marked, each with its count of
// unread conversations: an account listened to whose connection is down (the server refused it,
// or is unreachable) says "sem conexão". A press asks to open that account.
class DrawerAccounts : public QWidget {
    Q_OBJECT
public:
    DrawerAccounts(QString openServerId, qint64 openAccountId, QWidget *parent = nullptr);

    // The line of an account, once the records are read; null for an account not stored.
    DrawerEntryButton *line(const QString &serverId, qint64 accountId) const;
    bool isLoaded() const { return m_loaded; }

signals:
    void loaded();
    void accountChosen(const QString &serverId, qint64 accountId);

private:
    QCoro::Task<> load();
    void showState(const QString &serverId, qint64 accountId);

    QString m_openServerId;
    qint64 m_openAccountId;
    QVBoxLayout *m_column;
    struct Line {
        DrawerEntryButton *button;
        QString name;
    };
    QHash<QString, Line> m_lines;
    bool m_loaded = false;
};

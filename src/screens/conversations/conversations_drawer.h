#pragma once

#include "models/server_config.h"

#include <QHash>
#include <QList>
#include <QWidget>

class DrawerAccounts;
class DrawerEntryButton;
class DrawerHeader;

// The side drawer of the conversation list, the main menu of an account: who the agent is
// there and the agent's availability, then one line per section. It only tells which line was
// pressed; the screen that opened it closes it and goes there.
class ConversationsDrawer : public QWidget {
    Q_OBJECT
public:
    enum class Entry {
        Conversations,
        Contacts,
        Labels,
        Teams,
        Agents,
        Inboxes,
        Canned,
        Settings,
        SwitchAccount,
        SwitchServer,
    };
    Q_ENUM(Entry)

    ConversationsDrawer(const ServerConfig &server, const ChatAccount &account,
                        const QString &availability, QWidget *parent = nullptr);

    // Administrators manage the account's labels, teams, agents, inboxes and canned responses.
    static bool isAdmin(const ChatAccount &account);
    // The lines that lead to a screen, with their labels, as this agent is offered them.
    static QList<std::pair<Entry, QString>> screens(const ChatAccount &account);

    void setAvailability(const QString &availability);
    // A line whose section cannot be opened yet stays in its place, dimmed.
    void setEntryEnabled(Entry entry, bool enabled);
    // The lines offered to this agent, top to bottom.
    QList<Entry> shownEntries() const { return m_order; }
    // Every registered account, to go to another one.
    DrawerAccounts *accounts() const { return m_accounts; }

signals:
    void entryChosen(ConversationsDrawer::Entry entry);
    void availabilityClicked();
    void accountChosen(const QString &serverId, qint64 accountId);

private:
    QWidget *buildEntries(bool admin, DrawerAccounts *accounts);

    DrawerHeader *m_header;
    DrawerAccounts *m_accounts;
    QList<Entry> m_order;
    QHash<Entry, DrawerEntryButton *> m_buttons;
};

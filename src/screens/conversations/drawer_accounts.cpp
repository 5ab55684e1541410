/*
 * Fills a column with a button for each stored account when there is more than one, and keeps
 * their texts up to date. The stored servers are read asynchronously; each button is then recorded
 * under a key of server and account. Changes reported by BackgroundAccounts find their button
 * through that key, and those that come before the buttons exist are ignored, since loading sets
 * each text itself.
 */
#include "drawer_accounts.h"

#include "drawer_entry_button.h"
#include "services/storage.h"
#include "session/background_accounts.h"
#include "ui/section_caption.h"

#include <QPointer>
#include <QVBoxLayout>

namespace {

// Both ids are needed, as two servers may each have an account 3: "a" and 3 give "a|3".
QString keyOf(const QString &serverId, qint64 accountId) {
    return QStringLiteral("%1|%2").arg(serverId).arg(accountId);
}

} // namespace

DrawerAccounts::DrawerAccounts(QString openServerId, qint64 openAccountId, QWidget *parent)
    : QWidget(parent)
    , m_openServerId(std::move(openServerId))
    , m_openAccountId(openAccountId)
    , m_column(new QVBoxLayout(this)) {
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    // Nothing to show until the records are read, and with one account nothing to choose.
    setVisible(false);
    if (BackgroundAccounts *background = BackgroundAccounts::instance()) {
        connect(background, &BackgroundAccounts::liveChanged, this, &DrawerAccounts::showState);
        connect(
            background, &BackgroundAccounts::unreadChanged, this,
            [this](const QString &serverId, qint64 accountId) { showState(serverId, accountId); });
    }
    load();
}

// An unknown key yields a value-initialised Line, whose button is null.
DrawerEntryButton *DrawerAccounts::line(const QString &serverId, qint64 accountId) const {
    return m_lines.value(keyOf(serverId, accountId)).button;
}

QCoro::Task<> DrawerAccounts::load() {
    QPointer<DrawerAccounts> self(this);
    QList<ServerConfig> servers;
    try {
        // A failed read leaves the list empty: the column stays hidden, but loaded() is still
        // emitted.
        servers = co_await Storage::loadServers();
    } catch (const std::exception &) {
    }
    if (!self)
        co_return;
    // Accounts are summed over the servers, so two servers with one account each also show the
    // column.
    int accounts = 0;
    for (const ServerConfig &server : std::as_const(servers))
        accounts += int(server.accounts.size());
    if (accounts > 1) {
        m_column->addSpacing(8);
        m_column->addWidget(new SectionCaption(tr("CONTAS"), this));
        for (const ServerConfig &server : std::as_const(servers)) {
            for (const ChatAccount &account : server.accounts) {
                const QString name =
                    servers.size() > 1 ? QStringLiteral("%1 · %2").arg(account.name, server.host())
                                       : account.name;
                const bool open = server.id == m_openServerId && account.id == m_openAccountId;
                auto *button = new DrawerEntryButton(
                    QLatin1String(open ? "radio_button_checked" : "storefront"), name, this);
                // The ids are captured by value because the list of servers is gone once this
                // coroutine ends.
                connect(button, &DrawerEntryButton::clicked, this,
                        [this, serverId = server.id, accountId = account.id] {
                            emit accountChosen(serverId, accountId);
                        });
                m_column->addWidget(button);
                // Inserted before showState(), which looks the line up.
                m_lines.insert(keyOf(server.id, account.id), Line{button, name});
                showState(server.id, account.id);
            }
        }
        setVisible(true);
    }
    // Set before the signal, so its receivers already see isLoaded() as true.
    m_loaded = true;
    emit loaded();
}

void DrawerAccounts::showState(const QString &serverId, qint64 accountId) {
    const Line line = m_lines.value(keyOf(serverId, accountId));
    if (!line.button)
        return;
    const BackgroundAccounts *background = BackgroundAccounts::instance();
    // An account that is not being listened to is not marked as offline.
    const bool offline = background && background->isListening(serverId, accountId) &&
                         !background->isLive(serverId, accountId);
    const int unread = background ? background->unreadCount(serverId, accountId) : 0;
    // Built from the stored name, not the button's text, so suffixes never pile up: "Loja" with 3
    // unread becomes "Loja (3)", then "Loja (3) — sem conexão" when offline.
    QString text = unread > 0 ? tr("%1 (%2)").arg(line.name).arg(unread) : line.name;
    line.button->setText(offline ? tr("%1 — sem conexão").arg(text) : text);
}

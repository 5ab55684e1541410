#pragma once

#include "admin_list_screen.h"
#include "models/server_config.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QPointer>

#include <optional>
#include <utility>

class ChatwootApi;
class ChatwootCable;

// The account's labels ("marcadores") in their colours, with how many active conversations
// and contacts carry each: create one, delete one, open the conversations of one.
class MarcadoresScreen : public AdminListScreen {
    Q_OBJECT
public:
    // `api` and `cable` belong to the opener; server, account and cable only pass on to the
    // conversations of a label.
    MarcadoresScreen(ChatwootApi *api, const ServerConfig &server, qint64 accountId,
                     ChatwootCable *cable, QWidget *parent = nullptr);

    const QList<QJsonObject> &labels() const { return items(); }
    // Label title -> (active conversations, contacts); only ever added to.
    // Conversations and contacts of each counted label; empty where the server refused.
    using Counts = std::pair<std::optional<qint64>, std::optional<qint64>>;
    const QHash<QString, Counts> &counts() const { return _counts; }

    static QColor _color(const QString &text);
    // The title a typed name becomes: trimmed, lower case, every blank an underscore.
    static QString _titleFrom(const QString &typed);

    void _loadCounts();
    QCoro::Task<> _createDialog();
    QCoro::Task<> _delete(QJsonObject label);
    // Pushes the conversations that carry the label.
    void _openLabel(const QString &title);

signals:
    // The counts of one label arrived.
    void countsArrived(const QString &title);

protected:
    QCoro::Task<AdminListing> fetch(ChatwootApi *api) override;
    QWidget *rowFor(const QJsonObject &label) override;
    void loaded() override { _loadCounts(); }

private:
    QCoro::Task<> countLabel(QString title);

    ServerConfig m_server;
    qint64 m_accountId;
    QPointer<ChatwootCable> m_cable;
    QHash<QString, Counts> _counts;
};

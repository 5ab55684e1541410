#pragma once

#include "admin_list_screen.h"

#include <QJsonObject>
#include <QList>

class ChatwootApi;

// The account's inboxes (channels), each opening the checklist of the agents who work it.
// Inboxes are neither created nor deleted here.
class InboxesScreen : public AdminListScreen {
    Q_OBJECT
public:
    // `api` belongs to the opener.
    explicit InboxesScreen(ChatwootApi *api, QWidget *parent = nullptr);

    const QList<QJsonObject> &inboxes() const { return items(); }

    // The icon of a channel type, compared as a whole.
    static QString _icon(const QString &channelType);

    QCoro::Task<> _manage(QJsonObject inbox);

protected:
    QCoro::Task<AdminListing> fetch(ChatwootApi *api) override;
    QWidget *rowFor(const QJsonObject &inbox) override;
};

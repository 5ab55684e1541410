#pragma once

#include "admin_list_screen.h"

#include <QJsonObject>
#include <QList>

class ChatwootApi;

// The account's canned responses: ready texts reached by a short code. Listed, created and
// deleted here; never edited.
class CannedScreen : public AdminListScreen {
    Q_OBJECT
public:
    // `api` belongs to the opener.
    explicit CannedScreen(ChatwootApi *api, QWidget *parent = nullptr);

    // The short code as sent: trimmed first, then without any "/".
    static QString _shortCode(const QString &typed);

    QCoro::Task<> _createDialog();
    QCoro::Task<> _delete(QJsonObject item);

protected:
    QCoro::Task<AdminListing> fetch(ChatwootApi *api) override;
    QWidget *rowFor(const QJsonObject &item) override;
};

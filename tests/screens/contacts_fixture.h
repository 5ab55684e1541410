#pragma once

#include "sheet_probe.h"
#include "standin_server.h"

#include <QPushButton>
#include <QTest>

// The stand-in server's first account filled with a few contacts, labels and attribute
// definitions, and the readings the contact screens' tests share.
namespace ContactsFixture {

inline const QString accountPath = QStringLiteral("/api/v1/accounts/1");

QJsonObject label(qint64 id, const QString &title);
QJsonObject definition(const QString &key, const QString &type, const QString &model);
void fill(StandinServer &server);

// The requests to one path of the account, exactly: a late request of a screen closed by
// the test before must not count.
QList<RecordedRequest> requestsTo(const StandinServer &server, const QByteArray &method,
                                  const QString &path);
// The contact list requests, as "GET /contacts?page=1&..." lines.
QStringList contactLoads(const StandinServer &server);

void answer(StandinServer &server, const QByteArray &method, const QString &path, int status,
            const QByteArray &body = "{}", int delayMs = 0);
using SheetProbe::toastText;
QPushButton *buttonNamed(QWidget *parent, const QString &text);
QJsonObject bodyOf(const RecordedRequest &request);

} // namespace ContactsFixture

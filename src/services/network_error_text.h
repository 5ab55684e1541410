#pragma once

#include <QNetworkReply>
#include <QString>

// The sentence an agent reads when a request got no usable answer, in place of Qt's English
// error strings ("Connection refused", "Host x not found", SSL failures) and whatever the
// platform's network stack would add to them. `host` is the server's name as the agent typed
// it, for the sentences that name it.
namespace NetworkErrorText {

QString of(QNetworkReply::NetworkError error, const QString &host);

} // namespace NetworkErrorText

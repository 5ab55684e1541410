/*
 * Accepts an address only with a host and a web scheme, which QUrl gives in lowercase.
 */
#include "web_address.h"

#include <QUrl>

namespace WebAddress {

bool isFetchable(const QUrl &url) {
    if (!url.isValid() || url.host().isEmpty())
        return false;
    const QString scheme = url.scheme();
    return scheme == QLatin1String("https") || scheme == QLatin1String("http");
}

} // namespace WebAddress

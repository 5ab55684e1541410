#pragma once

#include "platform/download_marker.h"

#include <QByteArray>

// Windows' "Mark of the Web": the stream Zone.Identifier beside the file's data, naming the
// Internet zone (3) and the addresses the file came from, as browsers write it.
class ZoneIdentifierMarker : public DownloadMarker {
public:
    bool mark(const QString &path, const QUrl &source, const QUrl &referrer) override;

    // What the stream holds for a file from `source`, offered at `referrer`.
    static QByteArray content(const QUrl &source, const QUrl &referrer);
};

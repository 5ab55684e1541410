#pragma once

class QString;
class QUrl;

// Tells the system where a saved file came from, so that it applies its own checks whenever the
// file is opened later, from anywhere: on Windows the warning before a program runs,
// SmartScreen, Office's protected view.
class DownloadMarker {
public:
    virtual ~DownloadMarker() = default;

    // Marks the file at `path` as fetched from `source`, offered by the server at `referrer`.
    // False when the file could not be marked (a volume without streams, for one).
    virtual bool mark(const QString &path, const QUrl &source, const QUrl &referrer) = 0;
};

#pragma once

#include <QCache>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QUrl>
#include <chrono>
#include <qcorotask.h>

class QNetworkAccessManager;
class QNetworkReply;

// Loads pictures (avatars, thumbnails) from URLs for every view, through one network access
// manager with a disk cache and a small cache of decoded images in memory. Concurrent loads of
// one URL share one request. Pictures often live on other hosts than the chat server, so the
// loader never sends a token or any other credential with them.
class ImageLoader : public QObject {
    Q_OBJECT
public:
    explicit ImageLoader(std::chrono::milliseconds deadline = std::chrono::seconds(20),
                         const QString &diskCacheDirectory = {}, QObject *parent = nullptr);
    ~ImageLoader() override;

    // The loader of the application, created on first use in the GUI thread.
    static ImageLoader *shared();

    // The decoded picture, or a null image on any failure (no such URL, error status, a
    // reply that is not an image, the deadline passing). Never throws.
    QCoro::Task<QImage> load(const QUrl &url);

    // Forgets the decoded images kept in memory (the disk cache stays).
    void clearMemory();

signals:
    // A load of the URL ended; `image` is null on failure.
    void loaded(const QUrl &url, const QImage &image);

private:
    void start(const QUrl &url);
    void finish(const QUrl &url, QNetworkReply *reply);

    QNetworkAccessManager *m_network;
    std::chrono::milliseconds m_deadline;
    QCache<QUrl, QImage> m_memory;
    QHash<QUrl, QNetworkReply *> m_pending;
};

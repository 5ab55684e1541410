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

    // Pictures larger than these are not loaded: a broken or hostile server could otherwise
    // fill the memory with one file.
    static constexpr qint64 maxPictureBytes = 40 * 1024 * 1024;
    static constexpr qint64 maxPicturePixels = 50'000'000;

    // The decoded picture, or a null image on any failure (no such URL, an address that is not
    // http or https, error status, a reply that is not an image or is above the limits, the
    // deadline passing). Never throws.
    QCoro::Task<QImage> load(const QUrl &url);
    // The picture in the bytes, or a null image when they are none or above the pixel limit.
    static QImage decoded(const QByteArray &bytes);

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

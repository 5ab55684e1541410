#include "image_loader.h"

#include "services/signal_or_gone.h"
#include "services/web_address.h"
#include "ui/application_scoped.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QStandardPaths>
#include <QTimer>

namespace {

// Decoded images kept in memory, in kilobytes.
constexpr int memoryBudgetKb = 48 * 1024;
constexpr qint64 diskBudgetBytes = 100 * 1024 * 1024;

// The format of the pictures servers send, from their first bytes; empty for anything else.
// Told the format, Qt reads a picture with the one reader for it; left to guess, it loads every
// image plugin it has (and the SVG module) to ask each in turn.
QByteArray imageFormatOf(const QByteArray &bytes) {
    if (bytes.startsWith("\x89PNG\r\n\x1a\n"))
        return QByteArrayLiteral("png");
    if (bytes.startsWith("\xff\xd8\xff"))
        return QByteArrayLiteral("jpeg");
    if (bytes.startsWith("GIF87a") || bytes.startsWith("GIF89a"))
        return QByteArrayLiteral("gif");
    if (bytes.startsWith("RIFF") && bytes.mid(8, 4) == "WEBP")
        return QByteArrayLiteral("webp");
    return {};
}

} // namespace

ImageLoader::ImageLoader(std::chrono::milliseconds deadline, const QString &diskCacheDirectory,
                         QObject *parent)
    : QObject(parent)
    , m_network(new QNetworkAccessManager(this))
    , m_deadline(deadline)
    , m_memory(memoryBudgetKb) {
    auto *disk = new QNetworkDiskCache(m_network);
    disk->setCacheDirectory(diskCacheDirectory.isEmpty()
                                ? QStandardPaths::writableLocation(QStandardPaths::CacheLocation) +
                                      QStringLiteral("/images")
                                : diskCacheDirectory);
    disk->setMaximumCacheSize(diskBudgetBytes);
    m_network->setCache(disk);
    // Its own cookie jar stays empty: nothing the chat session set travels with a picture.
}

ImageLoader::~ImageLoader() {
    for (QNetworkReply *reply : std::as_const(m_pending)) {
        reply->disconnect(this);
        reply->abort();
    }
}

ImageLoader *ImageLoader::shared() {
    static ImageLoader *loader = [] {
        auto *created = new ImageLoader();
        created->moveToThread(QCoreApplication::instance()->thread());
        deleteBeforeApplicationEnds(created);
        return created;
    }();
    return loader;
}

QCoro::Task<QImage> ImageLoader::load(const QUrl &url) {
    const QUrl key = url; // the caller's reference may not outlive the first suspension
    // A file or share address from a server would reach the disk or the network's file servers
    // (answered with the agent's logon on Windows); Qt's network access would fetch it.
    if (!WebAddress::isFetchable(key))
        co_return QImage();
    if (const QImage *cached = m_memory.object(key))
        co_return *cached;
    if (!m_pending.contains(key))
        start(key);
    bool restarted = false;
    for (;;) {
        // Ends empty when the loader goes first (at exit): nobody waits for ever.
        SignalOrGone next(this, &ImageLoader::loaded);
        const auto loaded = co_await next;
        if (!loaded)
            co_return QImage();
        const auto &[done, image] = *loaded;
        if (done == key)
            co_return image;
        // Waking for another picture resumes on a later turn, and this one may have ended in
        // between, unheard: then it is in memory, or it is asked for once more.
        if (!m_pending.contains(key)) {
            if (const QImage *cached = m_memory.object(key))
                co_return *cached;
            if (restarted)
                co_return QImage();
            restarted = true;
            start(key);
        }
    }
}

void ImageLoader::clearMemory() {
    m_memory.clear();
}

void ImageLoader::start(const QUrl &url) {
    QNetworkRequest request(url);
    // Pictures are public files on any host; no credential is ever set on the request, and a
    // redirect may not lead from HTTPS to plain HTTP.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::PreferCache);
    request.setAttribute(QNetworkRequest::AuthenticationReuseAttribute, QNetworkRequest::Manual);
    QNetworkReply *reply = m_network->get(request);
    m_pending.insert(url, reply);
    QTimer::singleShot(m_deadline, reply, [reply] { reply->abort(); });
    // A picture past the limit is dropped as it arrives, never taken in whole.
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64 total) {
        if (received > maxPictureBytes || total > maxPictureBytes)
            reply->abort();
    });
    connect(reply, &QNetworkReply::finished, this, [this, url, reply] { finish(url, reply); });
}

QImage ImageLoader::decoded(const QByteArray &bytes) {
    QBuffer buffer;
    buffer.setData(bytes);
    const QByteArray format = imageFormatOf(bytes);
    QImageReader reader(&buffer, format);
    // Qt still asks every plugin about a named format unless told to trust the name.
    reader.setAutoDetectImageFormat(format.isEmpty());
    // The header tells the size before anything is decoded: a small file may claim a huge one.
    const QSize size = reader.size();
    if (!size.isValid() || qint64(size.width()) * size.height() > maxPicturePixels)
        return {};
    return reader.read();
}

void ImageLoader::finish(const QUrl &url, QNetworkReply *reply) {
    reply->deleteLater();
    m_pending.remove(url);
    QImage image;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() == QNetworkReply::NoError &&
        (status == 0 || (status >= 200 && status < 300)))
        image = decoded(reply->readAll());
    if (!image.isNull())
        m_memory.insert(url, new QImage(image), qMax<qsizetype>(1, image.sizeInBytes() / 1024));
    emit loaded(url, image);
}

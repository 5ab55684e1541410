/*
 * Turns a picture URL into a round pixmap in two stages: a decoded source image, then a circle
 * drawn from it. circle() answers from the drawn circles, else draws from the source, else starts
 * load() and returns null; settle() files the result and, for a usable image, emits
 * pictureArrived() so that views ask again. A URL in m_loading moves to m_sources or m_failed, and
 * a failed one is not requested again.
 */
#include "conversation_picture_cache.h"

#include "ui/image_loader.h"

#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QUrl>

namespace {

// Large enough for the biggest avatar at a high text scale on a high-density screen.
constexpr int MaxSourceSide = 256;

} // namespace

ConversationPictureCache::ConversationPictureCache(QObject *parent)
    : QObject(parent) {}

QPixmap ConversationPictureCache::circle(const QString &url, int diameter, qreal devicePixelRatio) {
    if (url.isEmpty() || m_failed.contains(url))
        return {};
    const auto drawn = m_circles.constFind(url);
    // One circle is kept per URL, so another diameter or pixel ratio redraws it and replaces the
    // old one.
    if (drawn != m_circles.cend() && drawn->devicePixelRatio() == devicePixelRatio &&
        drawn->deviceIndependentSize().toSize() == QSize(diameter, diameter))
        return *drawn;
    const auto source = m_sources.constFind(url);
    if (source == m_sources.cend()) {
        if (!m_loading.contains(url))
            load(url);
        return {};
    }

    // Drawing is done in device pixels: a diameter of 48 at a ratio of 1.5 gives a side of 72.
    const int side = qRound(diameter * devicePixelRatio);
    QPixmap pixmap(side, side);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    clip.addEllipse(QRectF(0, 0, side, side));
    painter.setClipPath(clip);
    // Fills the circle, cropping the longer side of a picture that is not square.
    const QSizeF scaled =
        QSizeF(source->size()).scaled(QSizeF(side, side), Qt::KeepAspectRatioByExpanding);
    // The offset is zero or negative: a 200x100 source scales to 144x72 for a side of 72 and
    // starts at x = -36.
    painter.drawImage(QRectF((side - scaled.width()) / 2, (side - scaled.height()) / 2,
                             scaled.width(), scaled.height()),
                      *source);
    painter.end();
    // Set only after painting; set earlier, it would make the painter scale the coordinates above
    // a second time.
    pixmap.setDevicePixelRatio(devicePixelRatio);
    m_circles.insert(url, pixmap);
    return pixmap;
}

void ConversationPictureCache::clearCircles() {
    m_circles.clear();
}

void ConversationPictureCache::load(const QString &url) {
    m_loading.insert(url);
    // The lambda captures nothing, since the closure is gone once load() returns; the coroutine
    // keeps its own parameters across the wait.
    const auto run = [](QPointer<ConversationPictureCache> self, QUrl address,
                        QString key) -> QCoro::Task<void> {
        auto pending = ImageLoader::shared()->load(address);
        const QImage image = co_await pending;
        // The cache may have been destroyed during the wait.
        if (self)
            self->settle(key, image);
    };
    run(QPointer(this), QUrl(url), url);
}

void ConversationPictureCache::settle(const QString &url, const QImage &image) {
    m_loading.remove(url);
    if (image.isNull()) {
        m_failed.insert(url);
        return;
    }
    // The shorter side becomes 256, so a circle can still be filled: 1024x512 is kept as 512x256.
    m_sources.insert(url,
                     image.width() > MaxSourceSide || image.height() > MaxSourceSide
                         ? image.scaled(MaxSourceSide, MaxSourceSide,
                                        Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation)
                         : image);
    emit pictureArrived();
}

/*
 * Keeps two layers per URL: the decoded image, limited in size, and one pixmap drawn from it for
 * the last box asked for. Asking for a state or a picture starts a missing load; the coroutine
 * ends in settle(), which files the result as ready or failed and then emits a signal. Nothing
 * here takes a URL out of the failed set, so a failed picture is not asked for again by this
 * cache.
 */
#include "message_picture_cache.h"

#include "ui/image_loader.h"

#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QUrl>

namespace {

// Enough for the widest picture box at a high text scale on a high-density screen.
constexpr int MaxMessageSourceSide = 1024;

} // namespace

MessagePictureCache::MessagePictureCache(QObject *parent)
    : QObject(parent) {}

MessagePictureCache::State MessagePictureCache::state(const QString &url) {
    const State known = knownState(url);
    // knownState() also says Loading for a URL nobody asked for; m_loading tells the two apart and
    // keeps repeated paints from starting a second load.
    if (known == State::Loading && !m_loading.contains(url))
        load(url);
    return known;
}

MessagePictureCache::State MessagePictureCache::knownState(const QString &url) const {
    if (m_failed.contains(url))
        return State::Failed;
    return m_sources.contains(url) ? State::Ready : State::Loading;
}

QPixmap MessagePictureCache::picture(const QString &url, const QSize &box, int radius,
                                     qreal devicePixelRatio) {
    if (state(url) != State::Ready || box.isEmpty())
        return {};
    const auto drawn = m_drawn.constFind(url);
    // One pixmap is kept per URL, so another box or pixel ratio draws anew and replaces it.
    if (drawn != m_drawn.cend() && drawn->devicePixelRatio() == devicePixelRatio &&
        drawn->deviceIndependentSize().toSize() == box)
        return *drawn;

    const QImage &source = m_sources[url];
    const QSizeF side = QSizeF(box) * devicePixelRatio;
    QPixmap pixmap(side.toSize());
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(QPointF(), side), radius * devicePixelRatio,
                        radius * devicePixelRatio);
    painter.setClipPath(clip);
    // Covers the box and crops the overhang evenly. A 200x100 box at ratio 2 is 400x200 pixels; a
    // 1000x1000 source becomes 400x400 and is drawn from y = -100.
    const QSizeF scaled = QSizeF(source.size()).scaled(side, Qt::KeepAspectRatioByExpanding);
    painter.drawImage(QRectF((side.width() - scaled.width()) / 2,
                             (side.height() - scaled.height()) / 2, scaled.width(),
                             scaled.height()),
                      source);
    painter.end();
    // Set after painting, because the drawing above counts in device pixels; set earlier, the
    // painter would scale it a second time.
    pixmap.setDevicePixelRatio(devicePixelRatio);
    m_drawn.insert(url, pixmap);
    return pixmap;
}

QSize MessagePictureCache::sourceSize(const QString &url) const {
    return m_sources.value(url).size();
}

void MessagePictureCache::clearDrawn() {
    m_drawn.clear();
}

void MessagePictureCache::load(const QString &url) {
    // Marked before the coroutine starts, so that settle() finds the entry to remove even if the
    // image comes at once.
    m_loading.insert(url);
    // The lambda captures nothing: parameters are copied into the coroutine frame, while captures
    // would die with the lambda at the end of load(). The QPointer turns null if the cache is
    // destroyed during the wait.
    const auto run = [](QPointer<MessagePictureCache> self, QUrl address,
                        QString key) -> QCoro::Task<void> {
        auto pending = ImageLoader::shared()->load(address);
        const QImage image = co_await pending;
        if (self)
            self->settle(key, image);
    };
    run(QPointer(this), QUrl(url), url);
}

void MessagePictureCache::settle(const QString &url, const QImage &image) {
    m_loading.remove(url);
    if (image.isNull()) {
        m_failed.insert(url);
        emit pictureFailed(url);
        return;
    }
    // The longer side is brought down to the limit with the proportions kept: 2048x1536 is stored
    // as 1024x768. Storing comes before the signal, so a slot that asks again finds Ready.
    m_sources.insert(url,
                     image.width() > MaxMessageSourceSide || image.height() > MaxMessageSourceSide
                         ? image.scaled(MaxMessageSourceSide, MaxMessageSourceSide,
                                        Qt::KeepAspectRatio, Qt::SmoothTransformation)
                         : image);
    emit pictureArrived(url);
}

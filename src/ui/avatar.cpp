/*
 * Paints a fixed-size circle showing either a loaded picture or the first letter of a name.
 * setName() prepares the letter; setImageUrl() drops the old picture and starts a coroutine that
 * stores the new one and repaints. paintEvent() decides by m_picture alone, so the letter shows
 * while loading and stays if the loaded image is null.
 */
#include "avatar.h"

#include "image_loader.h"
#include "theme.h"

#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QTextBoundaryFinder>

Avatar::Avatar(int diameter, QWidget *parent)
    : QAbstractButton(parent)
    , m_diameter(diameter)
    , m_background(Theme::softViolet) {
    // Most avatars only decorate a row; a caller that makes one clickable gives it focus.
    setFocusPolicy(Qt::NoFocus);
    setFixedSize(diameter, diameter);
}

QString Avatar::letterFor(const QString &name) {
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return QStringLiteral("?");
    // Cuts at a grapheme boundary, not after one QChar, which could split a surrogate pair or drop
    // a combining accent.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, trimmed);
    const qsizetype end = finder.toNextBoundary();
    const QString first = end > 0 ? trimmed.left(end) : trimmed;
    return first.toUpper();
}

void Avatar::setName(const QString &name) {
    // The accessible name follows the name unless a caller chose another one.
    if (accessibleName().isEmpty() || accessibleName() == m_name)
        setAccessibleName(name);
    m_name = name;
    m_letter = letterFor(name);
    update();
}

// Setting the URL already held does nothing and emits nothing, even an empty one on a new avatar.
// Changing to an empty URL emits pictureSettled before returning; otherwise the signal comes from
// the load.
void Avatar::setImageUrl(const QUrl &url) {
    if (url == m_url)
        return;
    m_url = url;
    m_picture = QImage();
    update();
    if (url.isEmpty()) {
        emit pictureSettled();
        return;
    }
    loadPicture();
}

void Avatar::setBackground(const QColor &color) {
    m_background = color;
    update();
}

QSize Avatar::sizeHint() const {
    return {m_diameter, m_diameter};
}

void Avatar::loadPicture() {
    QPointer self(this);
    const QUrl url = m_url;
    // The lambda captures nothing: its parameters are copied into the coroutine frame, whereas
    // captures would die with the lambda at the end of loadPicture(). The guarded pointer tells
    // after the wait whether the avatar still exists.
    const auto load = [](QPointer<Avatar> self, QUrl url) -> QCoro::Task<void> {
        auto pending = ImageLoader::shared()->load(url);
        const QImage image = co_await pending;
        // A newer URL may have replaced this one while it loaded.
        if (!self || self->m_url != url)
            co_return;
        self->m_picture = image;
        self->update();
        emit self->pictureSettled();
    };
    load(self, url);
}

void Avatar::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF circle(0, 0, m_diameter, m_diameter);

    if (!m_picture.isNull()) {
        QPainterPath clip;
        clip.addEllipse(circle);
        painter.setClipPath(clip);
        // Fills the circle, cropping the longer side of a picture that is not square.
        const QSizeF scaled =
            QSizeF(m_picture.size()).scaled(circle.size(), Qt::KeepAspectRatioByExpanding);
        // The overhang is split evenly: a 200 by 100 picture in a 40 circle scales to 80 by 40 and
        // starts at x = -20, so the clip cuts 20 from each side.
        const QRectF target(circle.center().x() - scaled.width() / 2,
                            circle.center().y() - scaled.height() / 2, scaled.width(),
                            scaled.height());
        painter.drawImage(target, m_picture);
        return;
    }

    painter.setPen(Qt::NoPen);
    painter.setBrush(m_background);
    painter.drawEllipse(circle);
    QFont font = Theme::font(FontRole::Body);
    // The letter grows with the circle but stays at least 8 pixels: 40 gives 17, while 16 would
    // give 7 and is raised to 8.
    font.setPixelSize(qMax(8, qRound(m_diameter * 0.42)));
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Theme::onPrimary);
    painter.drawText(circle, Qt::AlignCenter, m_letter);
}

/*
 * Shows one of two states as a coloured dot beside a caption, both set from the same flag in
 * setLive(), which the constructor calls last so that neither label starts empty.
 */
#include "live_line.h"

#include "theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

namespace {

const QColor connectingColor(0xFF, 0x98, 0x00);
constexpr int dotSize = 7;

QPixmap dot(const QColor &color, qreal devicePixelRatio) {
    // Sized in device pixels, then given the ratio so that painting stays in logical units: at a
    // ratio of 2 the pixmap is 14 by 14 pixels while the circle is still drawn 7 wide.
    QPixmap pixmap(QSize(dotSize, dotSize) * devicePixelRatio);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawEllipse(QRectF(0, 0, dotSize, dotSize));
    return pixmap;
}

} // namespace

LiveLine::LiveLine(QWidget *parent)
    : QWidget(parent)
    , m_dot(new QLabel(this))
    , m_text(new QLabel(this)) {
    m_text->setObjectName(QStringLiteral("liveText"));
    Theme::setFontRole(m_text, FontRole::Caption);
    m_text->setStyleSheet(
        QStringLiteral("color: %1;").arg(Theme::onPrimaryMuted.name(QColor::HexArgb)));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    row->addWidget(m_dot);
    row->addWidget(m_text);
    setLive(false);
}

void LiveLine::setLive(bool live) {
    m_live = live;
    m_dot->setPixmap(dot(live ? Theme::success : connectingColor, devicePixelRatioF()));
    m_text->setText(text());
}

QString LiveLine::text() const {
    return m_live ? tr("ao vivo") : tr("conectando…");
}

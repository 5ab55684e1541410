/*
 * Draws a round button that has two faces: a disc with an icon when idle, and a progress display
 * when busy. The busy flag and the optional progress together choose between the painted ring and
 * the child spinner, and both setters bring the spinner in line before repainting.
 */
#include "round_send_button.h"

#include "theme.h"
#include "ui/icons.h"
#include "ui/spinner.h"

#include <QPainter>

namespace {

constexpr int sendGlyph = 22;
constexpr int busySize = 26;

} // namespace

RoundSendButton::RoundSendButton(QWidget *parent)
    : QAbstractButton(parent)
    , m_spinner(new Spinner(this)) {
    setFixedSize(diameter, diameter);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    m_spinner->setDiameter(busySize);
    m_spinner->hide();
}

void RoundSendButton::setAction(const QString &iconName, const QString &accessibleName) {
    m_iconName = iconName;
    m_actionName = accessibleName;
    // While busy the accessible name tells of the sending; the new name is stored and set once
    // setBusy(false) runs.
    if (!m_busy)
        setAccessibleName(accessibleName);
    update();
}

void RoundSendButton::setBusy(bool busy) {
    if (busy == m_busy)
        return;
    m_busy = busy;
    // Each change of state starts with unknown progress, so a known value has to be set after
    // setBusy(true).
    m_progress.reset();
    setEnabled(!busy);
    setAccessibleName(busy ? tr("Enviando") : m_actionName);
    syncSpinner();
    update();
}

void RoundSendButton::setProgress(std::optional<qreal> progress) {
    if (progress)
        progress = std::clamp(*progress, 0.0, 1.0);
    m_progress = progress;
    syncSpinner();
    update();
}

void RoundSendButton::syncSpinner() {
    // Visible exactly when paintEvent draws nothing, so spinner and ring never overlap.
    m_spinner->setVisible(m_busy && !m_progress);
}

QSize RoundSendButton::sizeHint() const {
    return {diameter, diameter};
}

void RoundSendButton::resizeEvent(QResizeEvent *event) {
    QAbstractButton::resizeEvent(event);
    m_spinner->resize(m_spinner->sizeHint());
    m_spinner->move((width() - m_spinner->width()) / 2, (height() - m_spinner->height()) / 2);
}

void RoundSendButton::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_busy) {
        if (!m_progress)
            return; // the spinner shows
        const qreal stroke = 3;
        QRectF ring(0, 0, busySize, busySize);
        ring.moveCenter(QRectF(rect()).center());
        // The pen is centred on the path; moving in by half its width keeps the whole stroke
        // inside the 26 px square.
        ring.adjust(stroke / 2, stroke / 2, -stroke / 2, -stroke / 2);
        painter.setPen(QPen(Theme::softLavender, stroke));
        painter.drawEllipse(ring);
        painter.setPen(QPen(Theme::primary, stroke, Qt::SolidLine, Qt::RoundCap));
        // Qt counts arcs in sixteenths of a degree, anticlockwise from three o'clock. The ring
        // therefore starts at the top and fills clockwise: 0.25 gives -1440, a quarter turn.
        painter.drawArc(ring, 90 * 16, -qRound(*m_progress * 360 * 16));
        return;
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(isDown() ? Theme::deepPrimary : Theme::primary);
    painter.drawEllipse(rect());
    if (hasFocus()) {
        painter.setPen(QPen(Theme::onPrimary, 1.5));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(QRectF(rect()).adjusted(3, 3, -3, -3));
    }
    const QPixmap icon =
        Icons::pixmap(m_iconName, Theme::onPrimary, sendGlyph, devicePixelRatioF());
    // The pixmap's size is in device pixels; 44 at a ratio of 2 is 22 logical pixels, placed 11
    // from each edge.
    const QSizeF logical = QSizeF(icon.size()) / icon.devicePixelRatio();
    painter.drawPixmap(QPointF((width() - logical.width()) / 2, (height() - logical.height()) / 2),
                       icon);
}

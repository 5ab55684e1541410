/*
 * Adds a floating value label to a styled slider. A press runs showBubble(), which makes the label
 * on first use and then shows it; each value change runs placeBubble(), which renews its text and
 * position; a release or hiding the slider hides it. placeBubble() does nothing while the label is
 * hidden, so value changes without a press do not bring it up.
 */
#include "value_slider.h"

#include "theme.h"

#include <QLabel>
#include <QStyleOptionSlider>

namespace {

constexpr int bubbleGap = 6;

} // namespace

ValueSlider::ValueSlider(QWidget *parent)
    : QSlider(Qt::Horizontal, parent)
    , m_text([](int value) { return QString::number(value); }) {
    setCursor(Qt::PointingHandCursor);
    setStyleSheet(QStringLiteral("QSlider::groove:horizontal { height: 6px; border-radius: 3px;"
                                 " background: %1; }\n"
                                 "QSlider::sub-page:horizontal { border-radius: 3px;"
                                 " background: %2; }\n"
                                 "QSlider::handle:horizontal { width: 20px; height: 20px;"
                                 " margin: -7px 0; border-radius: 10px; background: %2;"
                                 " border: 3px solid white; }\n"
                                 "QSlider::handle:horizontal:focus { border-color: %3; }\n"
                                 "QSlider::sub-page:horizontal:disabled,"
                                 " QSlider::handle:horizontal:disabled { background: %4; }\n")
                      .arg(Theme::css(Theme::softLavender), Theme::css(Theme::primary),
                           Theme::css(Theme::borderLavender), Theme::css(Theme::mutedGrey)));

    connect(this, &QSlider::sliderPressed, this, &ValueSlider::showBubble);
    connect(this, &QSlider::sliderReleased, this, [this] {
        if (m_bubble)
            m_bubble->hide();
    });
    connect(this, &QSlider::valueChanged, this, &ValueSlider::placeBubble);
}

// The window owns the bubble, so it would outlive a slider deleted alone. If the window deleted it
// first, the QPointer is null and this does nothing.
ValueSlider::~ValueSlider() {
    delete m_bubble;
}

// Renews a bubble already on screen. An empty function is accepted: valueText() then returns an
// empty string.
void ValueSlider::setValueText(std::function<QString(int)> text) {
    m_text = std::move(text);
    placeBubble();
}

QString ValueSlider::valueText() const {
    return m_text ? m_text(value()) : QString();
}

QSize ValueSlider::sizeHint() const {
    return {200, 32};
}

QSize ValueSlider::minimumSizeHint() const {
    return {60, 32};
}

void ValueSlider::hideEvent(QHideEvent *event) {
    // A slider hidden mid-drag (its sheet closed) never hears the release.
    if (m_bubble)
        m_bubble->hide();
    QSlider::hideEvent(event);
}

void ValueSlider::showBubble() {
    if (!m_bubble) {
        m_bubble = new QLabel(window());
        m_bubble->setObjectName(QStringLiteral("valueSliderBubble"));
        m_bubble->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_bubble->setAlignment(Qt::AlignCenter);
        m_bubble->setStyleSheet(
            QStringLiteral("background: %1; color: white; border-radius: 8px; padding: 4px 10px;")
                .arg(Theme::css(Theme::darkInk)));
        Theme::setFontRole(m_bubble, FontRole::Caption);
    } else if (m_bubble->parentWidget() != window()) {
        // The slider moved to another window since the bubble was made.
        m_bubble->setParent(window());
    }
    // setParent() hides a widget, so show() has to follow it, and placeBubble() comes last because
    // it skips a hidden bubble.
    m_bubble->show();
    m_bubble->raise();
    placeBubble();
}

void ValueSlider::placeBubble() {
    if (!m_bubble || !m_bubble->isVisible())
        return;
    // Text and size come first, as the position below is worked out from the bubble's width and
    // height.
    m_bubble->setText(valueText());
    m_bubble->adjustSize();

    QStyleOptionSlider option;
    initStyleOption(&option);
    const QRect handle =
        style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
    // mapTo() needs an ancestor of the slider, which is why showBubble() moves the bubble along to
    // a new window.
    QWidget *host = m_bubble->parentWidget();
    const QPoint anchor = mapTo(host, QPoint(handle.center().x(), handle.top()));
    // Centred above the handle: an anchor at (100, 50) and a bubble of 40 by 24 give x = 80 and y
    // = 50 - 6 - 24 = 20.
    QPoint topLeft(anchor.x() - m_bubble->width() / 2, anchor.y() - bubbleGap - m_bubble->height());
    // Kept inside the window near its edges.
    topLeft.setX(qBound(0, topLeft.x(), qMax(0, host->width() - m_bubble->width())));
    topLeft.setY(qMax(0, topLeft.y()));
    m_bubble->move(topLeft);
}

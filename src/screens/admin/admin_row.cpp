/*
 * Builds a list row as a button whose look comes from child widgets: the picture and labels draw
 * themselves, and paintEvent() adds only the highlight behind them. Picture, texts and badge go
 * through passPresses(), so that a press on them lands on the row and ends in its clicked signal;
 * the trailing control is left out of that and handles its own presses. The setters may be called
 * after construction to restyle or extend the row.
 */
#include "admin_row.h"

#include "elided_label.h"
#include "theme.h"
#include "ui/icons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int adminRowSidePadding = 16;
constexpr int adminRowVerticalPadding = 10;
constexpr int leadingGap = 16;
constexpr int minRowHeight = 64;

// NoFocus keeps the Tab key from stopping at the parts of a row as well as at the row itself.
void passPresses(QWidget *widget) {
    widget->setAttribute(Qt::WA_TransparentForMouseEvents);
    widget->setFocusPolicy(Qt::NoFocus);
}

// HexArgb writes #AARRGGBB, a form style sheets accept, so a translucent colour keeps its alpha.
QString colourRule(const QColor &color) {
    return QStringLiteral("color: %1;").arg(color.name(QColor::HexArgb));
}

} // namespace

AdminRow::AdminRow(QWidget *leading, const QString &title, QWidget *parent)
    : QAbstractButton(parent)
    , m_title(new ElidedLabel(title))
    , m_subtitle(new QLabel)
    , m_titleLine(new QHBoxLayout)
    , m_texts(new QVBoxLayout)
    , m_layout(new QHBoxLayout(this)) {
    // Kept for title() and not drawn from here: paintEvent() leaves the title to its label.
    setText(title);
    setAccessibleName(title);
    // A subtitle is the server's text (a canned message, a description): never markup.
    m_subtitle->setTextFormat(Qt::PlainText);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    // Has the row repainted when the pointer enters or leaves, which the highlight in paintEvent()
    // depends on.
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    setMinimumHeight(minRowHeight);

    m_layout->setContentsMargins(adminRowSidePadding, adminRowVerticalPadding,
                                 adminRowSidePadding - 4, adminRowVerticalPadding);
    m_layout->setSpacing(leadingGap);
    passPresses(leading);
    leading->setParent(this);
    m_layout->addWidget(leading, 0, Qt::AlignVCenter);

    m_title->setObjectName(QStringLiteral("rowTitle"));
    m_title->setStyleSheet(colourRule(Theme::darkInk));
    Theme::setFontRole(m_title, FontRole::BodyLarge);
    passPresses(m_title);
    m_titleLine->setSpacing(8);
    m_titleLine->addWidget(m_title, 1);

    m_subtitle->setObjectName(QStringLiteral("rowSubtitle"));
    m_subtitle->setTextFormat(Qt::PlainText);
    m_subtitle->setWordWrap(true);
    m_subtitle->setStyleSheet(colourRule(Theme::mutedGrey));
    Theme::setFontRole(m_subtitle, FontRole::Body);
    passPresses(m_subtitle);

    m_texts->setSpacing(2);
    m_texts->addLayout(m_titleLine);
    m_texts->addWidget(m_subtitle);
    m_layout->addLayout(m_texts, 1);
}

void AdminRow::setTitleWeight(QFont::Weight weight) {
    // The colour is written again because a new sheet replaces the one set in the constructor; the
    // weight alone would lose it.
    m_title->setStyleSheet(colourRule(Theme::darkInk) +
                           QStringLiteral(" font-weight: %1;").arg(int(weight)));
}

void AdminRow::addTitleBadge(QWidget *badge) {
    passPresses(badge);
    // The title then takes only the room its text needs, so that the badge follows it.
    m_titleLine->setStretch(0, 0);
    m_titleLine->addWidget(badge, 0, Qt::AlignVCenter);
    // This stretch takes the width the title gave up, so title and badge stay together at the
    // start of the line.
    m_titleLine->addStretch(1);
}

void AdminRow::setSubtitle(const QString &subtitle, const QColor &color) {
    m_subtitle->setText(subtitle);
    // The default colour is invalid and leaves the style alone, so a colour given once stays for
    // later calls without one.
    if (color.isValid())
        m_subtitle->setStyleSheet(colourRule(color));
    setAccessibleDescription(subtitle);
}

QString AdminRow::subtitle() const {
    return m_subtitle->text();
}

void AdminRow::setSubtitleWidget(QWidget *widget) {
    if (m_subtitleWidget) {
        m_texts->removeWidget(m_subtitleWidget);
        m_subtitleWidget->deleteLater();
    }
    m_subtitleWidget = widget;
    passPresses(widget);
    // The text label is hidden, not removed: subtitle() still reads it, but a later setSubtitle()
    // does not bring it back into view.
    m_subtitle->hide();
    m_texts->addWidget(widget);
}

void AdminRow::setTrailing(QWidget *trailing) {
    m_trailing = trailing;
    trailing->setParent(this);
    m_layout->addWidget(trailing, 0, Qt::AlignVCenter);
}

void AdminRow::setTappable(bool tappable) {
    m_tappable = tappable;
    setCursor(tappable ? Qt::PointingHandCursor : Qt::ArrowCursor);
    setFocusPolicy(tappable ? Qt::StrongFocus : Qt::NoFocus);
    update();
}

QToolButton *AdminRow::iconButton(const QString &iconName, const QColor &color,
                                  const QString &accessibleName) {
    auto *button = new QToolButton;
    button->setIcon(Icons::icon(iconName, color));
    // A 24 px icon with 8 px of padding on each side comes to 40 px, so the 20 px radius below
    // rounds the hover background into a circle.
    button->setIconSize(QSize(24, 24));
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setAccessibleName(accessibleName);
    button->setToolTip(accessibleName);
    button->setStyleSheet(
        QStringLiteral("QToolButton { border: none; border-radius: 20px; padding: 8px; }"
                       " QToolButton:hover { background: %1; }")
            .arg(Theme::softLavender.name()));
    return button;
}

void AdminRow::paintEvent(QPaintEvent *) {
    if (!m_tappable)
        return;
    QPainter painter(this);
    // The fill covers the whole row yet stays behind the texts, because a parent widget paints
    // before its children.
    if (isDown() || underMouse() || hasFocus())
        painter.fillRect(rect(), Theme::softLavender);
}

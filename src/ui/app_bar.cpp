/*
 * Lays out three cells in a row, leading actions, a stretching centre with logo and title, and
 * trailing actions, over a background it paints itself. The constructor builds the cells once, and
 * later calls change their content or the background. Whatever is added to an end cell is followed
 * by balance(), which gives both ends the same width and so keeps the title in the middle.
 */
#include "app_bar.h"

#include "icons.h"
#include "logo_badge.h"
#include "navigator.h"
#include "theme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QToolButton>

namespace {

QHBoxLayout *actionRow(QWidget *holder) {
    // Passing the holder installs the layout on it and gives it ownership. Without margins or
    // spacing, a cell is just as wide as its buttons together.
    auto *row = new QHBoxLayout(holder);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    return row;
}

} // namespace

// Members are initialised in the order the class declares them: the two holders must stay declared
// before the layouts built on them.
AppBar::AppBar(const QString &title, QWidget *parent)
    : QWidget(parent)
    , m_leading(new QWidget(this))
    , m_trailing(new QWidget(this))
    , m_leadingLayout(actionRow(m_leading))
    , m_trailingLayout(actionRow(m_trailing))
    , m_title(new QLabel(title, this))
    , m_logo(new LogoBadge(32, 24, 8, Qt::white, this))
    , m_background(Theme::primary) {
    m_title->setObjectName(QStringLiteral("appBarTitle"));
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setTextFormat(Qt::PlainText);
    // A long title is cut rather than widening the bar.
    m_title->setMinimumWidth(1);
    Theme::setFontRole(m_title, FontRole::AppBarTitle);
    // The stretch is the first item, so widgets added later are pushed against the outer edge.
    m_trailingLayout->addStretch();

    // The title (after the logo, when there is one) sits in the middle of the bar.
    auto *center = new QWidget(this);
    auto *centerRow = new QHBoxLayout(center);
    centerRow->setContentsMargins(0, 0, 0, 0);
    centerRow->setSpacing(10);
    centerRow->addStretch();
    centerRow->addWidget(m_logo);
    centerRow->addWidget(m_title);
    centerRow->addStretch();
    // A hidden widget takes no room in a layout, so the title is centred alone until
    // setLogoShown(true).
    m_logo->hide();

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(4, 8, 4, 8);
    row->setSpacing(4);
    row->addWidget(m_leading);
    // The only cell with a stretch factor: it takes the spare width while the ends keep what
    // balance() gave them.
    row->addWidget(center, 1);
    row->addWidget(m_trailing);
    setMinimumHeight(56);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void AppBar::setTitle(const QString &title) {
    m_title->setText(title);
}

QString AppBar::title() const {
    return m_title->text();
}

void AppBar::setLogoShown(bool shown) {
    m_logo->setVisible(shown);
}

void AppBar::setGradient(bool gradient) {
    // The gradient wins over the flat colour, but m_background is kept and shows again once the
    // gradient is off.
    m_gradient = gradient;
    update();
}

void AppBar::setBackground(const QColor &color) {
    m_background = color;
    update();
}

QToolButton *AppBar::addLeadingAction(const QString &iconName, const QString &accessibleName) {
    QToolButton *button = makeAction(iconName, accessibleName);
    m_leadingLayout->addWidget(button);
    balance();
    return button;
}

QToolButton *AppBar::addTrailingAction(const QString &iconName, const QString &accessibleName) {
    QToolButton *button = makeAction(iconName, accessibleName);
    addTrailingWidget(button);
    return button;
}

QToolButton *AppBar::addBackAction() {
    QToolButton *back = addLeadingAction(QStringLiteral("arrow_back"), tr("Voltar"));
    // The stack this bar's screen is on: a chat's own window has its own.
    connect(back, &QToolButton::clicked, this, [this] {
        // Looked up at each click rather than when the action is added, as the bar may not be on
        // its stack yet. With no navigator at all the click does nothing.
        Navigator *navigator = Navigator::of(this);
        if (!navigator)
            navigator = Navigator::current();
        if (navigator)
            navigator->pop();
    });
    return back;
}

void AppBar::addTrailingWidget(QWidget *widget) {
    // The layout makes the widget a child of the trailing cell, so it is deleted with the bar.
    m_trailingLayout->addWidget(widget);
    balance();
}

QToolButton *AppBar::makeAction(const QString &iconName, const QString &accessibleName) {
    auto *button = new QToolButton(this);
    button->setIcon(Icons::icon(iconName, Theme::onPrimary));
    button->setIconSize(QSize(24, 24));
    button->setAccessibleName(accessibleName);
    button->setToolTip(accessibleName);
    button->setCursor(Qt::PointingHandCursor);
    // Reachable with the Tab key, while a mouse click leaves the focus where it was, for example
    // in a text field.
    button->setFocusPolicy(Qt::TabFocus);
    return button;
}

// The title is centred on the bar, not on the room between the actions: both ends take the
// width of the wider one.
void AppBar::balance() {
    m_leading->setMinimumWidth(0);
    m_trailing->setMinimumWidth(0);
    // With one action of 40 pixels at the start and two at the end, the hints are 40 and 80, and
    // both cells become 80 wide.
    const int width = std::max(m_leading->sizeHint().width(), m_trailing->sizeHint().width());
    m_leading->setMinimumWidth(width);
    m_trailing->setMinimumWidth(width);
}

void AppBar::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    // The gradient is made from the current rectangle at each paint, so it still spans the bar
    // after a resize.
    if (m_gradient)
        painter.fillRect(rect(), Theme::headerGradient(QRectF(rect())));
    else
        painter.fillRect(rect(), m_background);
}

/*
 * Lays out and paints the bar over the conversation list, with the account title, a search field
 * that takes the title's place, the status menu and three counted tabs. What the agent does leaves
 * as signals; names, counts, status and live state come in through setters. The title stack holds
 * the title at index 0 and the search field at index 1, an order that setSearchOpen and
 * setAccountName depend on.
 */
#include "conversations_app_bar.h"

#include "theme.h"
#include "ui/icons.h"
#include "ui/live_line.h"
#include "ui/title_button.h"

#include <QAbstractButton>
#include <QActionGroup>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QStackedWidget>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>

ConversationsAppBar::ConversationsAppBar(QWidget *parent)
    : QWidget(parent)
    , m_menuButton(actionButton(QStringLiteral("menu"), tr("Menu")))
    , m_searchButton(actionButton(QStringLiteral("search"), tr("Buscar")))
    , m_bellButton(actionButton(QStringLiteral("notifications"), tr("Notificações")))
    , m_filterButton(actionButton(QStringLiteral("filter_list"), tr("Filtrar status")))
    , m_statusMenu(new QMenu(this))
    , m_titleStack(new QStackedWidget(this))
    , m_accountName(new QLabel(this))
    , m_liveLine(new LiveLine(this))
    , m_search(new QLineEdit(this))
    , m_tabs(new QTabBar(this)) {
    setObjectName(QStringLiteral("conversationsAppBar"));
    m_titleStack->addWidget(buildTitle());
    m_search->setObjectName(QStringLiteral("conversationSearch"));
    m_search->setPlaceholderText(tr("Buscar contato…"));
    m_search->setAccessibleName(tr("Buscar contato…"));
    m_search->setClearButtonEnabled(false);
    m_titleStack->addWidget(m_search);

    // The group is exclusive by default, so checking one status unchecks the one before.
    auto *group = new QActionGroup(m_statusMenu);
    for (const auto &[status, label] : statuses()) {
        QAction *action = m_statusMenu->addAction(label);
        action->setCheckable(true);
        action->setData(status);
        group->addAction(action);
        // The status is captured by value because the list from statuses() is gone after the loop.
        // Picking the entry already checked also triggers it, so statusChosen can repeat the
        // current status.
        connect(action, &QAction::triggered, this,
                [this, status = status] { emit statusChosen(status); });
    }
    m_filterButton->setMenu(m_statusMenu);
    // A click opens the menu at once, which is why this button has no clicked handler.
    m_filterButton->setPopupMode(QToolButton::InstantPopup);
    setStatus(QStringLiteral("open"));

    // The tabs start without text; setCounts() below writes the labels by position.
    for (int i = 0; i < 3; ++i)
        m_tabs->addTab(QString());
    m_tabs->setExpanding(true);
    m_tabs->setDrawBase(false);
    m_tabs->setObjectName(QStringLiteral("conversationTabs"));
    // White labels on the gradient, the unselected ones dimmed, a white line under the
    // selected one.
    m_tabs->setStyleSheet(
        QStringLiteral("QTabBar::tab { background: transparent; border: none; color: %1;"
                       " padding: 10px 4px; font-weight: 700; }"
                       "QTabBar::tab:selected { color: white; border-bottom: 3px solid white; }"
                       "QTabBar::tab:hover { color: white; }")
            .arg(Theme::onPrimaryMuted.name(QColor::HexArgb)));
    setCounts(0, 0, 0);

    auto *top = new QHBoxLayout;
    top->setContentsMargins(4, 6, 4, 0);
    top->setSpacing(4);
    top->addWidget(m_menuButton);
    top->addWidget(m_titleStack, 1);
    top->addWidget(m_bellButton);
    top->addWidget(m_searchButton);
    top->addWidget(m_filterButton);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addLayout(top);
    layout->addWidget(m_tabs);
    // The bar keeps the height of its size hint, and spare height in the parent's layout goes
    // elsewhere.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);

    connect(m_menuButton, &QToolButton::clicked, this, &ConversationsAppBar::menuClicked);
    connect(m_searchButton, &QToolButton::clicked, this, [this] { setSearchOpen(!m_searchOpen); });
    connect(m_bellButton, &QToolButton::clicked, this, &ConversationsAppBar::bellClicked);
    m_bellButton->setStyleSheet(QStringLiteral("QToolButton { color: %1; font-weight: 600; }")
                                    .arg(Theme::onPrimary.name()));
    connect(m_search, &QLineEdit::textEdited, this, &ConversationsAppBar::searchTextChanged);
    connect(m_tabs, &QTabBar::currentChanged, this, &ConversationsAppBar::tabChanged);
    setLive(false);
}

// The first string of each pair is stored as the action's data, compared in setStatus and sent
// with statusChosen; the second is only shown. The order here is the order in the menu.
QList<std::pair<QString, QString>> ConversationsAppBar::statuses() {
    return {{QStringLiteral("open"), tr("Abertas")},
            {QStringLiteral("pending"), tr("Pendentes")},
            {QStringLiteral("resolved"), tr("Resolvidas")},
            {QStringLiteral("snoozed"), tr("Adiadas")}};
}

QWidget *ConversationsAppBar::buildTitle() {
    auto *title = new TitleButton(this);
    title->setObjectName(QStringLiteral("accountTitle"));
    m_accountName->setObjectName(QStringLiteral("appBarTitle"));
    m_accountName->setTextFormat(Qt::PlainText);
    Theme::setFontRole(m_accountName, FontRole::AppBarTitle);
    // A label otherwise asks for the width of its whole text, and a long name would keep the bar
    // from getting narrower.
    m_accountName->setMinimumWidth(1);

    auto *nameRow = new QHBoxLayout;
    nameRow->setSpacing(2);
    // The stretches at both ends keep the name and its arrow together in the middle.
    nameRow->addStretch();
    nameRow->addWidget(m_accountName, 0);
    nameRow->addWidget(
        new IconLabel(QStringLiteral("keyboard_arrow_down"), Theme::onPrimary, 20, title));
    nameRow->addStretch();
    auto *liveRow = new QHBoxLayout;
    liveRow->addStretch();
    liveRow->addWidget(m_liveLine);
    liveRow->addStretch();
    auto *column = new QVBoxLayout(title);
    column->setContentsMargins(8, 2, 8, 2);
    column->setSpacing(0);
    column->addLayout(nameRow);
    column->addLayout(liveRow);
    connect(title, &TitleButton::clicked, this, &ConversationsAppBar::accountClicked);
    return title;
}

// Called from the constructor's initializer list, while later members are not set yet: it may use
// the QWidget base, but must not read members. The name serves as tooltip and accessible name,
// since the button starts with an icon alone.
QToolButton *ConversationsAppBar::actionButton(const QString &iconName, const QString &name) {
    auto *button = new QToolButton(this);
    button->setIcon(Icons::icon(iconName, Theme::onPrimary));
    button->setIconSize(QSize(24, 24));
    button->setAccessibleName(name);
    button->setToolTip(name);
    button->setCursor(Qt::PointingHandCursor);
    button->setAutoRaise(true);
    return button;
}

// The full name is kept apart because the label holds a cut one: each new width is cut from the
// original, and screen readers get the whole name from the label and from the title button.
void ConversationsAppBar::setAccountName(const QString &name) {
    m_accountFullName = name;
    m_accountName->setAccessibleName(name);
    m_titleStack->widget(0)->setAccessibleName(name);
    elideAccountName();
}

// The name takes what it needs, up to the room there is; the rest is cut with an ellipsis.
// Beside it in the title: the margins, the arrow and the space between them.
void ConversationsAppBar::elideAccountName() {
    // These repeat buildTitle()'s numbers: side margins 8 and 8, row spacing 2, arrow 20. A change
    // there has to be made here too. A stack 300 wide leaves 300 - 38 = 262 for the name; below 78
    // the floor of 40 applies.
    constexpr int besideName = 8 + 8 + 2 + 20;
    const int room = std::max(40, m_titleStack->width() - besideName);
    m_accountName->setText(
        m_accountName->fontMetrics().elidedText(m_accountFullName, Qt::ElideRight, room));
}

void ConversationsAppBar::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    elideAccountName();
}

void ConversationsAppBar::changeEvent(QEvent *event) {
    QWidget::changeEvent(event);
    // The cut was measured with the old font, so another font or style needs a new one.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        elideAccountName();
}

void ConversationsAppBar::setLive(bool live) {
    m_liveLine->setLive(live);
}

QString ConversationsAppBar::liveText() const {
    return m_liveLine->text();
}

// Positions 0, 1 and 2 are also the indexes that currentTab() returns and tabChanged carries.
void ConversationsAppBar::setCounts(qint64 mine, qint64 unassigned, qint64 all) {
    m_tabs->setTabText(0, tr("MEUS (%1)").arg(mine));
    m_tabs->setTabText(1, tr("NÃO ATRIB. (%1)").arg(unassigned));
    m_tabs->setTabText(2, tr("TODOS (%1)").arg(all));
}

// setChecked() emits toggled but not triggered, so setting the status from code does not send
// statusChosen. A status missing from the menu leaves no entry checked.
void ConversationsAppBar::setStatus(const QString &status) {
    for (QAction *action : m_statusMenu->actions())
        action->setChecked(action->data().toString() == status);
}

// Unlike setStatus, this is heard outside: a different index fires currentChanged, which goes out
// as tabChanged just like a click.
void ConversationsAppBar::setCurrentTab(int index) {
    m_tabs->setCurrentIndex(index);
}

int ConversationsAppBar::currentTab() const {
    return m_tabs->currentIndex();
}

void ConversationsAppBar::setSearchOpen(bool open) {
    // Asking for the state already in place does nothing: no new focus, no cleared text.
    if (open == m_searchOpen)
        return;
    m_searchOpen = open;
    m_searchButton->setIcon(
        Icons::icon(open ? QStringLiteral("close") : QStringLiteral("search"), Theme::onPrimary));
    m_titleStack->setCurrentIndex(open ? 1 : 0);
    if (open) {
        m_search->setFocus();
    } else if (!m_search->text().isEmpty()) {
        // clear() does not emit textEdited, so the empty text is announced by hand; without it,
        // listeners would keep the old search after the field is hidden. A field already empty has
        // nothing to announce.
        m_search->clear();
        emit searchTextChanged(QString());
    }
}

// One gradient spans the whole bar, so the top row and the transparent tabs share it without a
// seam.
void ConversationsAppBar::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.fillRect(rect(), Theme::headerGradient(QRectF(rect())));
}

void ConversationsAppBar::setNotificationCount(qint64 unread) {
    // With nothing unread the text below becomes "0", but the icon-only style keeps it off the
    // screen.
    m_bellButton->setToolButtonStyle(unread > 0 ? Qt::ToolButtonTextBesideIcon
                                                : Qt::ToolButtonIconOnly);
    m_bellButton->setText(unread > 99 ? QStringLiteral("99+") : QString::number(unread));
    // The spoken count goes further than the badge: 150 unread shows "99+" but is announced as
    // 150. The cap of 9999 is applied before the cast, so a large qint64 cannot overflow the int
    // that %n takes.
    m_bellButton->setAccessibleName(unread > 0 ? tr("Notificações, %n não lida(s)", nullptr,
                                                    int(std::min<qint64>(unread, 9999)))
                                               : tr("Notificações"));
}

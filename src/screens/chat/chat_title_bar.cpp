/*
 * Builds the header row of a chat and turns its clicks into signals. The constructor lays out the
 * back button, a tappable block with avatar, name and status line, and the action menu, and
 * reports their use as backClicked, contactClicked and menuChosen, leaving the action to the
 * receiver. The full contact name stays in m_fullName while the label holds a copy cut to fit, so
 * a change of name or of width has to go through elideName().
 */
#include "chat_title_bar.h"

#include "theme.h"
#include "ui/avatar.h"
#include "ui/icons.h"
#include "ui/live_line.h"
#include "ui/title_button.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {

constexpr int avatarDiameter = 38;

QToolButton *barButton(const QString &iconName, const QString &name, QWidget *parent) {
    auto *button = new QToolButton(parent);
    button->setIcon(Icons::icon(iconName, Theme::onPrimary));
    button->setIconSize(QSize(24, 24));
    button->setAccessibleName(name);
    button->setToolTip(name);
    button->setCursor(Qt::PointingHandCursor);
    button->setAutoRaise(true);
    return button;
}

} // namespace

ChatTitleBar::ChatTitleBar(const QString &contactName, const QString &contactThumbnail,
                           QWidget *parent)
    : QWidget(parent)
    , m_fullName(contactName)
    , m_back(barButton(QStringLiteral("arrow_back"), tr("Voltar"), this))
    , m_avatar(new Avatar(avatarDiameter, this))
    , m_name(new QLabel(this))
    , m_liveLine(new LiveLine(this))
    , m_typing(new QLabel(tr("digitando…"), this))
    , m_panelButton(barButton(QStringLiteral("info_outline"), tr("Painel do contato"), this))
    , m_menuButton(barButton(QStringLiteral("more_vert"), tr("Ações da conversa"), this))
    , m_menu(new QMenu(this)) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setAutoFillBackground(false);

    m_avatar->setName(contactName);
    m_avatar->setBackground(QColor(255, 255, 255, 64));
    m_avatar->setImageUrl(QUrl(contactThumbnail));
    // The avatar is part of the title block's tap; on its own it would be a second stop.
    m_avatar->setFocusPolicy(Qt::NoFocus);
    // The layout below makes the avatar a child of the title button, so a press that passes
    // through it lands on that button.
    m_avatar->setAttribute(Qt::WA_TransparentForMouseEvents);

    m_name->setObjectName(QStringLiteral("appBarTitle"));
    // A name that happens to contain markup is shown literally instead of being rendered as rich
    // text.
    m_name->setTextFormat(Qt::PlainText);
    // Without an explicit minimum the label could not shrink below its current text, and a long
    // name would keep the bar from narrowing.
    m_name->setMinimumWidth(1);
    Theme::setFontRole(m_name, FontRole::AppBarTitle);

    auto *title = new TitleButton(this);
    title->setObjectName(QStringLiteral("contactTitle"));
    title->setAccessibleName(contactName);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(0);
    texts->addWidget(m_name);
    texts->addWidget(m_liveLine, 0, Qt::AlignLeft);
    texts->addWidget(m_typing, 0, Qt::AlignLeft);
    m_typing->setObjectName(QStringLiteral("typingLine"));
    m_typing->setStyleSheet(
        QStringLiteral("color: %1; font-style: italic;").arg(Theme::onPrimary.name()));
    Theme::setFontRole(m_typing, FontRole::Caption);
    // Hidden explicitly, so that showing the bar does not show this line too; setTyping() swaps it
    // with the live line.
    m_typing->hide();
    auto *block = new QHBoxLayout(title);
    block->setContentsMargins(4, 4, 8, 4);
    block->setSpacing(10);
    block->addWidget(m_avatar);
    block->addLayout(texts, 1);

    for (const auto &[value, label] : menuEntries()) {
        QAction *action = m_menu->addAction(label);
        // The value is copied into the lambda because the list being looped over is a temporary
        // that is gone once the loop ends.
        connect(action, &QAction::triggered, this,
                [this, value = value] { emit menuChosen(value); });
        // setPoppedOut() uses m_popOut without a check, so menuEntries() has to keep an entry with
        // this value.
        if (value == QLatin1String("popout")) {
            m_popOut = action;
            m_popOutLabel = label;
        }
    }
    m_menuButton->setMenu(m_menu);
    m_menuButton->setPopupMode(QToolButton::InstantPopup);
    m_menuButton->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; }"));

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(4, 6, 4, 6);
    row->setSpacing(4);
    row->addWidget(m_back);
    row->addWidget(title, 1);
    m_panelButton->hide();
    row->addWidget(m_panelButton);
    row->addWidget(m_menuButton);

    connect(m_back, &QToolButton::clicked, this, &ChatTitleBar::backClicked);
    connect(title, &TitleButton::clicked, this, &ChatTitleBar::contactClicked);
    // The name label has no text until this call; resizeEvent() repeats it when the real width is
    // known.
    elideName();
}

QList<std::pair<QString, QString>> ChatTitleBar::menuEntries() {
    return {{QStringLiteral("contact"), tr("Ver/editar contato")},
            {QStringLiteral("labels"), tr("Marcadores")},
            {QStringLiteral("conv_fields"), tr("Campos da conversa")},
            {QStringLiteral("transfer"), tr("Transferir / fila")},
            {QStringLiteral("snooze"), tr("Adiar (agendar retorno)")},
            {QStringLiteral("status"), tr("Mudar status")},
            {QStringLiteral("assume"), tr("Assumir conversa")},
            {QStringLiteral("popout"), tr("Abrir em nova janela (Ctrl+Shift+O)")}};
}

void ChatTitleBar::setPoppedOut(bool out) {
    // The label kept from the menu is put back when the chat returns, so the wording lives only in
    // menuEntries().
    m_popOut->setText(out ? tr("Voltar para a janela principal (Ctrl+Shift+O)") : m_popOutLabel);
}

void ChatTitleBar::setLive(bool live) {
    m_liveLine->setLive(live);
}

void ChatTitleBar::setTyping(bool typing) {
    m_typing->setVisible(typing);
    m_liveLine->setVisible(!typing);
}

void ChatTitleBar::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.fillRect(rect(), Theme::headerGradient(QRectF(rect())));
}

void ChatTitleBar::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    elideName();
}

// One line: the name takes the room left beside the avatar and is cut with an ellipsis.
void ChatTitleBar::setContactName(const QString &name) {
    // The uncut name is stored first because elideName() reads it, and a later widening of the bar
    // can then reveal more of it.
    m_fullName = name;
    m_avatar->setName(name);
    elideName();
}

// Estimates the name's room by subtracting two 44-pixel allowances, the avatar and another 40
// pixels from the bar's width. At width 480 that is 480 - 88 - 38 - 40 = 314; below 206 the floor
// of 40 applies. It always cuts from m_fullName, never from the label's text, which may already be
// shortened.
void ChatTitleBar::elideName() {
    const int room = std::max(40, width() - 2 * 44 - avatarDiameter - 40);
    m_name->setText(m_name->fontMetrics().elidedText(m_fullName, Qt::ElideRight, room));
}

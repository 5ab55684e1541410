/*
 * Builds one server's card from a ServerConfig at construction and has no way to change it later,
 * so a changed record needs a new card. The header goes on top, then a thin line, then one
 * clickable line per account in the order of the record's list. Clicks change nothing here: they
 * become signals that carry the card's own copy of the server, and the receiver acts on them.
 */
#include "server_card.h"

#include "account_line.h"

#include "theme.h"
#include "ui/icons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The 22-pixel icon is centred on the tile, which leaves (40 - 22) / 2 = 9 pixels on each side.
constexpr int tileSide = 40;

// The server icon on a small soft-lavender tile.
QLabel *serverTile(QWidget *parent) {
    auto *tile = new IconLabel(QStringLiteral("dns"), Theme::primary, 22, parent);
    tile->setFixedSize(tileSide, tileSide);
    tile->setAlignment(Qt::AlignCenter);
    tile->setStyleSheet(
        QStringLiteral("background: %1; border-radius: 10px;").arg(Theme::softLavender.name()));
    return tile;
}

// Plain text keeps angle brackets in a host or an agent's name from being read as markup. The
// ignored width policy lets the label be narrower than its text, so a long name does not widen the
// card.
QLabel *textLabel(const QString &text, FontRole role, QWidget *parent) {
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    Theme::setFontRole(label, role);
    return label;
}

// An icon button of the header, named for screen readers.
QToolButton *headerAction(const QString &objectName, const QString &icon, const QString &name,
                          QWidget *parent) {
    auto *button = new QToolButton(parent);
    button->setObjectName(objectName);
    button->setIcon(Icons::icon(icon, Theme::mutedGrey));
    button->setIconSize(QSize(22, 22));
    button->setAutoRaise(true);
    button->setAccessibleName(name);
    button->setToolTip(name);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

} // namespace

ServerCard::ServerCard(const ServerConfig &server, QWidget *parent)
    : QFrame(parent)
    , m_server(server) {
    setProperty("card", true);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 8, 0, 8);
    column->setSpacing(4);
    column->addWidget(buildHeader());

    auto *divider = new QFrame(this);
    divider->setObjectName(QStringLiteral("serverCardDivider"));
    divider->setFixedHeight(1);
    divider->setStyleSheet(
        QStringLiteral("background: %1; border: none;").arg(Theme::softLavender.name()));
    column->addWidget(divider);

    for (const ChatAccount &account : server.accounts) {
        auto *line = new AccountLine(account, this);
        // The lambda copies the account because the loop variable refers into the constructor's
        // argument, which may be gone by the time of a click. The server comes from m_server,
        // which lives as long as the card.
        connect(line, &AccountLine::clicked, this,
                [this, account] { emit accountOpened(m_server, account); });
        column->addWidget(line);
    }
}

QWidget *ServerCard::buildHeader() {
    auto *header = new QWidget(this);
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(16, 4, 8, 4);
    row->setSpacing(12);
    row->addWidget(serverTile(header));

    auto *names = new QVBoxLayout;
    names->setSpacing(2);
    QLabel *host = textLabel(m_server.host(), FontRole::BodyLarge, header);
    host->setObjectName(QStringLiteral("serverHost"));
    host->setStyleSheet(QStringLiteral("font-weight: 700;"));
    names->addWidget(host);
    // Without an agent name the label is not created, so no empty line stays under the host.
    if (!m_server.agentName.isEmpty()) {
        QLabel *agent = textLabel(m_server.agentName, FontRole::Body, header);
        agent->setObjectName(QStringLiteral("serverAgent"));
        agent->setStyleSheet(QStringLiteral("color: %1;").arg(Theme::mutedGrey.name()));
        names->addWidget(agent);
    }
    // The names take the spare width, which keeps the two buttons at the right edge.
    row->addLayout(names, 1);

    // A token the server stopped accepting (revoked, or replaced in the profile) is replaced
    // here without removing the server and what the agent keeps with it.
    QToolButton *newToken =
        headerAction(QStringLiteral("newTokenButton"), QStringLiteral("vpn_key"),
                     tr("Informar novo token"), header);
    // The signal passes a reference into this card, so a receiver that goes on after the card is
    // deleted needs its own copy.
    connect(newToken, &QToolButton::clicked, this, [this] { emit newTokenRequested(m_server); });
    row->addWidget(newToken);
    QToolButton *remove =
        headerAction(QStringLiteral("removeServerButton"), QStringLiteral("delete_outline"),
                     tr("Remover servidor"), header);
    connect(remove, &QToolButton::clicked, this, [this] { emit removeRequested(m_server); });
    row->addWidget(remove);
    return header;
}

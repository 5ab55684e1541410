#include "conversations_drawer.h"

#include "drawer_accounts.h"
#include "drawer_entry_button.h"
#include "drawer_header.h"

#include "theme.h"

#include <QFrame>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// The width the navigator gives its drawer.
constexpr int drawerWidth = 304;

// One line of the drawer. A new entry needs a row in the table below, and its position there is
// its position on screen.
struct EntrySpec {
    ConversationsDrawer::Entry entry;
    const char *iconName;
    // The untranslated source text: QT_TRANSLATE_NOOP only marks it for extraction, and tr()
    // translates it when it is used. The context in the table has to stay the class name, or tr()
    // would not find the translation.
    const char *label;
    // Such an entry is left out for other agents, not shown disabled: an administrator gets ten
    // lines, anyone else five.
    bool adminOnly;
};

using Entry = ConversationsDrawer::Entry;

// Top to bottom; the divider goes before Settings, between the sections and the way out.
const EntrySpec entrySpecs[] = {
    {Entry::Conversations, "forum", QT_TRANSLATE_NOOP("ConversationsDrawer", "Conversas"), false},
    {Entry::Contacts, "people", QT_TRANSLATE_NOOP("ConversationsDrawer", "Contatos"), false},
    {Entry::Labels, "label", QT_TRANSLATE_NOOP("ConversationsDrawer", "Marcadores"), true},
    {Entry::Teams, "groups", QT_TRANSLATE_NOOP("ConversationsDrawer", "Filas"), true},
    {Entry::Agents, "support_agent", QT_TRANSLATE_NOOP("ConversationsDrawer", "Agentes"), true},
    {Entry::Inboxes, "inbox", QT_TRANSLATE_NOOP("ConversationsDrawer", "Inboxes / Canais"), true},
    {Entry::Canned, "bolt", QT_TRANSLATE_NOOP("ConversationsDrawer", "Respostas prontas"), true},
    {Entry::Settings, "settings", QT_TRANSLATE_NOOP("ConversationsDrawer", "Ajustes"), false},
    {Entry::SwitchAccount, "swap_horiz", QT_TRANSLATE_NOOP("ConversationsDrawer", "Trocar conta"),
     false},
    {Entry::SwitchServer, "dns",
     QT_TRANSLATE_NOOP("ConversationsDrawer", "Trocar / adicionar servidor"), false},
};

} // namespace

ConversationsDrawer::ConversationsDrawer(const ServerConfig &server, const ChatAccount &account,
                                         const QString &availability, QWidget *parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("conversationsDrawer"));
    setAccessibleName(tr("Menu"));
    setFixedWidth(drawerWidth);
    const bool admin = isAdmin(account);
    m_header = new DrawerHeader(account.name, server.host(), admin, availability, this);
    connect(m_header, &DrawerHeader::availabilityClicked, this,
            &ConversationsDrawer::availabilityClicked);

    // Short windows scroll the lines; the header stays.
    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget"
                                         " { background: white; }"));
    m_accounts = new DrawerAccounts(server.id, account.id);
    connect(m_accounts, &DrawerAccounts::accountChosen, this, &ConversationsDrawer::accountChosen);
    scroll->setWidget(buildEntries(admin, m_accounts));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_header);
    layout->addWidget(scroll, 1);

    // The keyboard starts on the first line when the navigator focuses the drawer.
    setFocusProxy(m_buttons.value(Entry::Conversations));
}

QWidget *ConversationsDrawer::buildEntries(bool admin, DrawerAccounts *accounts) {
    auto *entries = new QWidget;
    auto *column = new QVBoxLayout(entries);
    column->setContentsMargins(0, 8, 0, 8);
    column->setSpacing(0);
    for (const EntrySpec &spec : entrySpecs) {
        if (spec.adminOnly && !admin)
            continue;
        if (spec.entry == Entry::Settings) {
            auto *divider = new QFrame(entries);
            divider->setObjectName(QStringLiteral("drawerDivider"));
            divider->setFixedHeight(1);
            divider->setStyleSheet(
                QStringLiteral("background: %1; border: none;").arg(Theme::softLavender.name()));
            column->addSpacing(8);
            column->addWidget(divider);
            column->addSpacing(8);
        }
        auto *button = new DrawerEntryButton(QLatin1String(spec.iconName), tr(spec.label), entries);
        const Entry entry = spec.entry;
        connect(button, &DrawerEntryButton::clicked, this,
                [this, entry] { emit entryChosen(entry); });
        column->addWidget(button);
        m_order.append(entry);
        m_buttons.insert(entry, button);
    }
    accounts->setParent(entries);
    column->addWidget(accounts);
    column->addStretch();
    return entries;
}

QList<std::pair<ConversationsDrawer::Entry, QString>>
ConversationsDrawer::screens(const ChatAccount &account) {
    const bool admin = isAdmin(account);
    QList<std::pair<Entry, QString>> found;
    for (const EntrySpec &spec : entrySpecs) {
        // Leaves out the conversation list and the two switch entries. An administrator gets seven
        // screens, from Contacts to Settings; another agent gets only Contacts and Settings.
        const bool leadsToScreen = spec.entry != Entry::Conversations &&
                                   spec.entry != Entry::SwitchAccount &&
                                   spec.entry != Entry::SwitchServer;
        if (leadsToScreen && (admin || !spec.adminOnly))
            found.append({spec.entry, tr(spec.label)});
    }
    return found;
}

bool ConversationsDrawer::isAdmin(const ChatAccount &account) {
    return account.isAdministrator();
}

void ConversationsDrawer::setAvailability(const QString &availability) {
    m_header->setAvailability(availability);
}

void ConversationsDrawer::setEntryEnabled(Entry entry, bool enabled) {
    // The lookup gives null for an entry this account was not offered, so a call for an
    // administrator's entry does nothing in another agent's drawer.
    if (DrawerEntryButton *button = m_buttons.value(entry))
        button->setEnabled(enabled);
}

/*
 * Loads a contact with its labels and custom field definitions, builds a form from them and sends
 * back what was edited. The loaded values stay in _contact and m_storedLabels, while edits gather
 * in the text fields, _customAttributes and _contactLabels; saving compares the two sides.
 * Requests run as coroutines that hold a QPointer to the screen and check it after waiting, since
 * the screen may close meanwhile. Starting a conversation first lists the reachable inboxes, then
 * lets the agent pick one, and then creates the conversation and opens its chat.
 */
#include "contact_screen.h"

#include "models/server_rules.h"
#include "screens/chat/chat_placement.h"
#include "screens/chat/chat_screen.h"
#include "screens/common/custom_fields_form.h"
#include "screens/common/failure_text.h"
#include "screens/common/form_column.h"
#include "screens/common/form_load_pages.h"
#include "screens/common/primary_button.h"
#include "screens/common/screen_navigation.h"
#include "services/chatwoot_api.h"
#include "services/chatwoot_cable.h"
#include "session/account_session.h"
#include "session/label_palette.h"
#include "theme.h"
#include "ui/app_bar.h"
#include "ui/avatar.h"
#include "ui/dialogs.h"
#include "ui/flow_layout.h"
#include "ui/icons.h"
#include "ui/label_colour.h"
#include "ui/labelled_field.h"
#include "ui/navigator.h"
#include "ui/phone_format.h"
#include "ui/section_caption.h"
#include "ui/sheet_menu.h"
#include "ui/spinner.h"
#include "ui/toast.h"
#include "ui/toggle_chip.h"

#include <QJsonValue>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// A missing, null or non-string value reads as empty text. A contact whose phone is null thus
// equals an untouched empty phone field when _save compares them.
QString textOf(const QJsonObject &object, const char *key) {
    const QJsonValue value = object.value(QLatin1String(key));
    return value.isString() ? value.toString() : QString();
}

QWidget *progressDialog() {
    auto *card = new QWidget;
    auto *layout = new QVBoxLayout(card);
    layout->setContentsMargins(32, 32, 32, 32);
    layout->addWidget(new Spinner(card), 0, Qt::AlignCenter);
    // The card shows only a spinner, so this name is the only wording a screen reader can give for
    // it.
    card->setAccessibleName(QCoreApplication::translate("ContactScreen", "Aguarde"));
    return card;
}

} // namespace

ContactScreen::ContactScreen(ChatwootApi *api, qint64 contactId, std::optional<ServerConfig> server,
                             std::optional<qint64> accountId, ChatwootCable *cable, bool canDelete,
                             QWidget *parent)
    : QWidget(parent)
    , m_api(api)
    , m_contactId(contactId)
    , m_server(std::move(server))
    , m_accountId(accountId)
    , m_cable(cable)
    , m_canDelete(canDelete)
    , m_pages(new FormLoadPages(this)) {
    // Only the loads use the client scoped to this screen. Saving, deleting and creating go
    // through m_api, so they are not tied to the screen's lifetime by that scope.
    m_reads = api ? api->scopedTo(this) : nullptr;
    auto *bar = new AppBar(tr("Contato"), this);
    ScreenNavigation::addBackWhenStacked(bar, this);
    // Without the right to delete there is no button at all, and m_deleteButton stays null.
    if (m_canDelete) {
        m_deleteButton = bar->addTrailingAction(QStringLiteral("delete"), tr("Excluir contato"));
        connect(m_deleteButton, &QToolButton::clicked, this, [this] { _delete(); });
    }
    connect(m_pages, &FormLoadPages::retryRequested, this, [this] { _load(); });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(m_pages, 1);
    // Comes last because the coroutine starts running at once, up to its first wait, and already
    // switches the pages.
    _load();
}

ContactScreen::~ContactScreen() = default;

// Runs on opening and again on each retry. The replies are collected in locals and copied to the
// members only when all four have arrived, so a failed load leaves the members as they were.
QCoro::Task<> ContactScreen::_load() {
    if (!m_reads)
        co_return;
    // The screen can be destroyed during any of the waits below, so no member may be touched after
    // them until this pointer has been checked.
    QPointer self(this);
    _loading = true;
    m_pages->showLoading();

    std::optional<QJsonObject> contact;
    QList<CustomFieldDef> definitions;
    QStringList accountLabels;
    QStringList carried;
    try {
        // All four at once; each is awaited in turn.
        auto contactReply = m_reads->contact(m_contactId);
        auto definitionsReply = m_reads->customFields();
        auto labelsReply = m_reads->labels();
        auto carriedReply = m_reads->contactLabels(m_contactId);
        // The requests are already under way, so the waiting time is about that of the slowest
        // one, not the sum of all four.
        contact = co_await contactReply;
        definitions = co_await definitionsReply;
        accountLabels = co_await labelsReply;
        carried = co_await carriedReply;
    } catch (...) {
        // The contact may have arrived before a later reply failed. Dropping it makes any single
        // failure count as a failed load, so the form never shows, say, a contact without its
        // labels.
        contact.reset();
    }
    if (!self)
        co_return;
    _loading = false;
    const bool loaded = contact.has_value();
    if (loaded) {
        _contact = *contact;
        _definitions.clear();
        // The reply can hold definitions that are not for contacts; those get no field here.
        for (const CustomFieldDef &definition : std::as_const(definitions))
            if (definition.isContact())
                _definitions.append(definition);
        _customAttributes = _contact.value(QLatin1String("custom_attributes")).toObject();
        _thumbnail = textOf(_contact, "thumbnail");
        _accountLabels = accountLabels;
        _contactLabels.clear();
        // Repeated titles are dropped while the order is kept: "vip", "new", "vip" becomes "vip",
        // "new".
        for (const QString &title : std::as_const(carried))
            if (!_contactLabels.contains(title))
                _contactLabels.append(title);
        // The starting point for _save, which sends the labels only if the set differs from this
        // one. Chip presses change _contactLabels and never this copy.
        m_storedLabels = _contactLabels;
    }
    // After a failed load the form would be empty, and saving it would wipe the contact: the
    // agent gets a retry instead of the form.
    if (loaded)
        m_pages->showForm(buildForm());
    else
        m_pages->showFailed();
    // Emitted after the page has been switched, so a listener finds the new form and its fields in
    // place after a successful load.
    emit loadFinished();
}

QLineEdit *ContactScreen::_field(const QString &label, const QString &text, const QString &icon,
                                 FormColumn *form) {
    QLineEdit *edit = LabelledField::lineEdit(icon);
    edit->setText(text);
    form->column()->addWidget(new LabelledField(label, edit, form));
    return edit;
}

// Creates every widget of the form anew and points the members at them. Showing the new form drops
// the previous one, so a pointer taken from an earlier form must not be kept across a load.
QWidget *ContactScreen::buildForm() {
    auto *form = new FormColumn;
    QVBoxLayout *column = form->column();

    m_avatar = new Avatar(96, form);
    m_avatar->setFocusPolicy(Qt::NoFocus);
    m_avatar->setImageUrl(QUrl(_thumbnail));
    column->addWidget(m_avatar, 0, Qt::AlignHCenter);

    // Cleared first because the button is built only when there is a server; otherwise the member
    // could still point into an earlier form.
    m_startButton = nullptr;
    if (m_server) {
        m_startButton =
            new QPushButton(Icons::icon(QStringLiteral("chat_bubble_outline"), Theme::primary),
                            tr("Iniciar conversa"), form);
        m_startButton->setObjectName(QStringLiteral("startConversationButton"));
        m_startButton->setStyleSheet(
            QStringLiteral("QPushButton { background: transparent; color: %1;"
                           " border: 1px solid %1; }\n"
                           "QPushButton:hover { background: %2; }")
                .arg(Theme::primary.name(), Theme::softLavender.name()));
        connect(m_startButton, &QPushButton::clicked, this, [this] { _startConversation(); });
        column->addWidget(m_startButton);
    }

    m_name = _field(tr("Nome"), textOf(_contact, "name"), QStringLiteral("person"), form);
    // The field shows the formatted number, so _save has to turn the text back with
    // PhoneFormat::plain before comparing or sending it.
    m_phone = _field(tr("Telefone"), PhoneFormat::display(textOf(_contact, "phone_number")),
                     QStringLiteral("phone"), form);
    // Input hints guide on-screen keyboards but do not reject other characters, so _save still has
    // to check the number.
    m_phone->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    m_email = _field(tr("Email"), textOf(_contact, "email"), QStringLiteral("email"), form);
    m_email->setInputMethodHints(Qt::ImhEmailCharactersOnly);
    // The letter follows the name as it is typed.
    m_avatar->setName(m_name->text());
    // The text was set before this connection existed, which is why the avatar also gets the name
    // directly above.
    connect(m_name, &QLineEdit::textChanged, m_avatar, &Avatar::setName);

    column->addWidget(new SectionCaption(tr("MARCADORES DO CONTATO"), form));
    auto *chips = new QWidget(form);
    auto *flow = new FlowLayout(chips);
    // These point to the chips of the previous form; the list is filled again below.
    m_chips.clear();
    AccountSession *session = AccountSession::owning(m_api);
    const LabelPalette *palette = session ? session->labelPalette() : nullptr;
    // Chips come from the account's labels only. A title the contact carries but the account does
    // not list has no chip, yet it stays in _contactLabels and is sent along when the labels are
    // saved.
    for (const QString &title : std::as_const(_accountLabels)) {
        auto *chip = new ToggleChip(title, chips);
        // Checked before the signal is connected, so setting the initial state does not run
        // toggleLabel.
        chip->setChecked(_contactLabels.contains(title));
        if (const QString colour = palette ? palette->colourOf(title) : QString();
            !colour.isEmpty())
            chip->setDotColor(LabelColour::chip(colour).background);
        connect(chip, &ToggleChip::toggled, this,
                [this, title](bool chosen) { toggleLabel(title, chosen); });
        flow->addWidget(chip);
        m_chips.append(chip);
    }
    column->addWidget(chips);

    column->addWidget(new SectionCaption(
        tr("CAMPOS DO CONTATO (%1)").arg(QString::number(_definitions.size())), form));
    // The editor hands over the whole map on each change, so replacing _customAttributes loses
    // nothing.
    m_fieldsForm =
        form->addCustomFields(_definitions, _customAttributes,
                              [this](const QJsonObject &values) { _customAttributes = values; });
    m_saveButton = form->addSaveButton([this] { _save(); });
    return form;
}

// Removing first keeps each title at most once, even if the same state is reported twice.
// Unticking and reticking "a" in "a", "b" gives "b", "a", which _save does not count as a change.
void ContactScreen::toggleLabel(const QString &title, bool chosen) {
    _contactLabels.removeAll(title);
    if (chosen)
        _contactLabels.append(title);
}

// Pops only while this screen is on top. If a dialog or another screen lies above it, nothing is
// popped, since pop would close that one instead.
void ContactScreen::closeWith(const QVariant &result) {
    Navigator *navigator = ScreenNavigation::navigatorOf(this);
    if (navigator && navigator->top() == this)
        navigator->pop(result);
}

QCoro::Task<> ContactScreen::_save() {
    // The save button is null until a form has been built, so a contact that was never loaded
    // cannot be written. The _saving flag turns away a second call while the first still waits.
    if (!m_api || !m_saveButton || _saving)
        co_return;
    // The server refuses a phone without "+" and the country code; said before sending, in
    // words the agent can act on.
    const QString phone = PhoneFormat::plain(m_phone->text());
    // An empty phone passes, so a number can be removed. A phone equal to the stored one passes
    // too, so an old number that breaks the rule does not stop the agent from correcting, say, the
    // name.
    if (!phone.isEmpty() && phone != textOf(_contact, "phone_number").trimmed() &&
        !ServerRules::isPhoneNumber(phone)) {
        Toast::failure(tr("Telefone inválido: use + e o código do país, como +5511987654321"));
        co_return;
    }
    QPointer self(this);
    _saving = true;
    m_saveButton->setBusy(true);

    // Only what the agent changed goes out: another agent may have changed the rest meanwhile.
    QList<std::pair<QString, QJsonValue>> body;
    // Both sides are trimmed: a stored "Ana" with "Ana " typed is no change and is left out. An
    // emptied field does differ from its stored text and goes out as an empty string.
    for (const auto &[key, typed] : {std::pair{QStringLiteral("name"), m_name->text().trimmed()},
                                     std::pair{QStringLiteral("phone_number"), phone},
                                     std::pair{QStringLiteral("email"), m_email->text().trimmed()}})
        if (typed != textOf(_contact, key.toLatin1().constData()).trimmed())
            body.append({key, typed});
    const QJsonObject storedAttributes =
        _contact.value(QLatin1String("custom_attributes")).toObject();
    const QJsonObject changedAttributes =
        CustomFieldsForm::changes(storedAttributes, _customAttributes);
    // Without changes the key is left out entirely, so an edit of the name alone does not touch
    // the attributes.
    if (!changedAttributes.isEmpty())
        body.append({QStringLiteral("custom_attributes"), changedAttributes});
    // A copy, because chips can still be pressed while the contact is being saved; what goes out
    // is the choice at the moment of saving.
    const QStringList labels = _contactLabels;
    // Compared as sets, so the order in which labels were ticked does not matter.
    const bool labelsChanged = QSet<QString>(labels.begin(), labels.end()) !=
                               QSet<QString>(m_storedLabels.begin(), m_storedLabels.end());
    std::optional<QString> failure;
    // With no changed field this request is skipped and failure stays empty, so changed labels are
    // still sent. With nothing changed at all, no request is made and the screen closes as after a
    // save.
    if (!body.isEmpty()) {
        auto update = failureOf(m_api->updateContact(m_contactId, body));
        failure = co_await update;
    }
    // The labels only once the contact itself was saved.
    if (self && !failure && m_api && labelsChanged) {
        // Sends the complete list of titles, not just the added or removed ones.
        auto setLabels = failureOf(m_api->setContactLabels(m_contactId, labels));
        failure = co_await setLabels;
    }
    if (!self)
        co_return;
    _saving = false;
    m_saveButton->setBusy(false);
    // The form stays open with the edits. Since _contact still holds the loaded values, the next
    // save sends all changed fields again, including any that were accepted before the labels
    // failed.
    if (failure) {
        Toast::failure(this, *failure);
        co_return;
    }
    Toast::success(this, tr("✓ Contato atualizado"));
    closeWith({});
}

QCoro::Task<> ContactScreen::_startConversation() {
    // A second press while the channels load (a double click) would open a second channel
    // sheet beneath the first; once the sheet, then the progress dialog, is up, it covers the
    // button.
    if (!m_api || !m_server || _listingInboxes)
        co_return;
    QPointer self(this);
    // Set before the request and cleared once it ends, whether it succeeded or not, so that the
    // button works again after a failure.
    _listingInboxes = true;
    // Only the inboxes the contact can be reached on, each with the contact's source id there:
    // a WhatsApp inbox takes the phone's digits, a Twilio one "whatsapp:+...", and the phone as
    // typed is refused by both.
    QList<ContactableInbox> inboxes;
    // Tells a failed request from one that succeeded with no inboxes; both leave the list empty
    // but need different messages.
    bool listed = false;
    try {
        auto pending = m_api->contactableInboxes(m_contactId);
        inboxes = co_await pending;
        listed = true;
    } catch (...) {
    }
    if (!self)
        co_return;
    _listingInboxes = false;
    if (!listed) {
        Toast::failure(this, tr("Não foi possível listar canais"));
        co_return;
    }
    if (inboxes.isEmpty()) {
        Toast::failure(this, tr("Nenhum canal alcança este contato"));
        co_return;
    }
    Navigator *navigator = ScreenNavigation::navigatorOf(this);
    if (!navigator)
        co_return;
    QList<SheetOption> options;
    // One option per inbox in the same order, so the chosen index can be used directly on the
    // inboxes list below.
    for (const ContactableInbox &reachable : inboxes)
        options.append({QStringLiteral("chat"), textOf(reachable.inbox, "name")});
    auto pending = SheetMenu::choose(navigator, tr("Iniciar conversa em qual canal?"), options);
    const std::optional<int> chosen = co_await pending;
    // No value means the sheet was closed without a choice, and nothing is created.
    if (!self || !chosen)
        co_return;
    _create(inboxes.at(*chosen));
}

// Takes the inbox by value, since the caller's list may be gone while this waits. The chat
// replaces this screen if it is on top, and otherwise goes above whatever is.
QCoro::Task<> ContactScreen::_create(ContactableInbox reachable) {
    Navigator *navigator = ScreenNavigation::navigatorOf(this);
    if (!m_api || !m_server || !navigator)
        co_return;
    QPointer self(this);
    // Held through a QPointer because the dialog may disappear during the request; closeProgress
    // then has nothing to close.
    QPointer<QWidget> progress = progressDialog();
    navigator->showDialog(progress, false);
    // Pops only if the progress dialog is still on top, so something opened above it in the
    // meantime is not closed in its place.
    const auto closeProgress = [&navigator, &progress] {
        if (progress && navigator->top() == progress)
            navigator->pop();
    };

    std::optional<qint64> conversationId;
    QString failed = tr("Não foi possível iniciar a conversa");
    try {
        auto pending = m_api->createConversation(
            m_contactId, reachable.inbox.value(QLatin1String("id")).toInteger(),
            reachable.sourceId);
        conversationId = co_await pending;
    } catch (const std::exception &error) {
        // The conversation id stays empty here, and that is what leads to the failure message
        // further down.
        failed = withServerReason(failed, error);
    }
    if (!self)
        co_return;
    // Must come before the chat is opened: with the dialog still on top, this screen would not be,
    // and the chat would be pushed above it instead of taking its place.
    closeProgress();
    if (!conversationId) {
        Toast::failure(this, failed);
        co_return;
    }

    ChatScreen::Inputs inputs;
    inputs.api = m_api;
    inputs.server = *m_server;
    // Falls back to the client's own account when the screen was opened without one.
    inputs.accountId = m_accountId.value_or(m_api->accountId());
    inputs.conversationId = *conversationId;
    inputs.contactId = m_contactId;
    // The name as it stands in the field, which may include an edit not yet saved.
    inputs.contactName = m_name->text();
    inputs.contactThumbnail = _thumbnail;
    inputs.myAgentId = m_server->agentId;
    inputs.cable = m_cable;
    // A conversation the server gave back may be one that is open already.
    if (ChatPlacement::bringForward(AccountSession::owning(m_api), *conversationId))
        co_return;
    // The chat takes this screen's place: closing it goes back to the contacts list.
    if (navigator->top() == this)
        navigator->replace(new ChatScreen(inputs));
    else
        navigator->push(new ChatScreen(inputs));
}

QCoro::Task<> ContactScreen::_delete() {
    Navigator *navigator = ScreenNavigation::navigatorOf(this);
    if (!m_api || !navigator)
        co_return;
    QPointer self(this);
    auto asked = Dialogs::confirm(navigator, tr("Excluir contato"),
                                  tr("Excluir este contato? Ação irreversível."), tr("Cancelar"),
                                  tr("Excluir"), true);
    const std::optional<bool> confirmed = co_await asked;
    // A dialog closed without an answer gives no value and counts as a refusal.
    if (!self || !confirmed.value_or(false))
        co_return;
    try {
        auto pending = m_api->deleteContact(m_contactId);
        co_await pending;
    } catch (...) {
        // The request can also fail after the screen has closed; there is then no screen to show
        // the message on.
        if (self)
            Toast::failure(this, tr("Falha ao excluir"));
        co_return;
    }
    if (!self)
        co_return;
    Toast::success(this, tr("Contato excluído"));
    // Reached only after the server accepted the deletion; on a failure the screen stays open with
    // its form unchanged.
    closeWith(deletedResult);
}

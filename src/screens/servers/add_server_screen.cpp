/*
 * Checks a server address and token with the server and stores the result as a server record,
 * either a new one or an existing one that gets a new token. _validate() fills m_profile, m_error
 * or m_suggestedAddress, and render() turns that state into what is visible. _save() works from
 * the profile and the validated values, so it needs a successful validation first. Editing a field
 * clears the outcome and raises m_fieldsVersion, by which a validation under way learns that its
 * answer is out of date.
 */
#include "add_server_screen.h"

#include "error_box.h"
#include "profile_card.h"
#include "screens/common/primary_button.h"
#include "screens/common/screen_navigation.h"

#include "add_server_header.h"
#include "models/server_config.h"
#include "platform/storage_error.h"
#include "services/api_errors.h"
#include "services/chatwoot_api.h"
#include "services/storage.h"
#include "theme.h"
#include "ui/icons.h"
#include "ui/navigator.h"

#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Local record ids are the save time in milliseconds; two saves within one millisecond still
// get distinct ids, since a record's id is its identity in the store.
QString newServerId() {
    static qint64 lastIssued = 0;
    // Takes the clock or the last id plus one, whichever is larger. If the last id was 1000 and
    // the clock still says 1000, or was set back to 990, the next id is 1001.
    lastIssued = std::max(QDateTime::currentMSecsSinceEpoch(), lastIssued + 1);
    return QString::number(lastIssued);
}

QLineEdit *field(const QString &objectName, const QString &iconName, QWidget *parent) {
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(objectName);
    edit->addAction(Icons::icon(iconName, Theme::primary), QLineEdit::LeadingPosition);
    return edit;
}

QLabel *fieldLabel(const QString &text, QLineEdit *buddy, QWidget *parent) {
    auto *label = new QLabel(text, parent);
    label->setBuddy(buddy);
    label->setStyleSheet(QStringLiteral("color: %1;").arg(Theme::mutedGrey.name()));
    Theme::setFontRole(label, FontRole::Caption);
    // The field itself has no visible name, so the label's text is also given to screen readers.
    buddy->setAccessibleName(text);
    return label;
}

} // namespace

AddServerScreen::AddServerScreen(QWidget *parent)
    : QWidget(parent)
    , m_address(field(QStringLiteral("addressField"), QStringLiteral("dns"), this))
    , m_token(field(QStringLiteral("tokenField"), QStringLiteral("vpn_key"), this))
    , m_validateButton(
          new PrimaryButton(QStringLiteral("search"), tr("Validar e listar contas"), this))
    , m_errorBox(new ErrorBox(this))
    , m_useSuggested(new QPushButton(this))
    , m_profileSlot(new QVBoxLayout)
    , m_saveButton(new PrimaryButton(QStringLiteral("check_circle"), QString(), this)) {
    // Set before textChanged is connected below, so the starting address does not count as an
    // edit.
    m_address->setText(defaultAddress);
    m_address->setPlaceholderText(QStringLiteral("https://chat.suaempresa.com.br"));
    m_address->setInputMethodHints(Qt::ImhUrlCharactersOnly | Qt::ImhNoAutoUppercase);
    m_token->setEchoMode(QLineEdit::Password);
    // The bullet "•" whatever the platform's own mask character.
    m_token->setStyleSheet(QStringLiteral("lineedit-password-character: 8226;"));
    m_token->setInputMethodHints(Qt::ImhSensitiveData | Qt::ImhNoPredictiveText |
                                 Qt::ImhNoAutoUppercase);

    m_validateButton->setObjectName(QStringLiteral("validateButton"));
    m_validateButton->setAction([this] { _validate(); });
    m_errorBox->setObjectName(QStringLiteral("errorBox"));
    m_useSuggested->setObjectName(QStringLiteral("useSuggestedAddress"));
    connect(m_useSuggested, &QPushButton::clicked, this, [this] {
        if (!m_suggestedAddress)
            return;
        m_address->setText(*m_suggestedAddress);
        // Changing the text has already raised the fields version, so this validation starts from
        // the new number and its answer is not taken for an outdated one.
        _validate();
    });
    m_saveButton->setObjectName(QStringLiteral("saveButton"));
    m_saveButton->setAction([this] { _save(); });
    connect(m_address, &QLineEdit::textChanged, this, &AddServerScreen::fieldsEdited);
    connect(m_token, &QLineEdit::textChanged, this, &AddServerScreen::fieldsEdited);

    auto *header = new AddServerHeader(this);
    connect(header->backButton(), &QToolButton::clicked, this, [this] {
        if (Navigator *navigator = ScreenNavigation::navigatorOf(this))
            navigator->pop();
    });

    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("addServerPage"));
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 24);
    column->setSpacing(0);
    column->addWidget(header);
    auto *body = new QVBoxLayout;
    body->setContentsMargins(20, 20, 20, 0);
    body->setSpacing(16);
    body->addWidget(buildForm());
    body->addWidget(m_validateButton);
    body->addWidget(m_errorBox);
    body->addWidget(m_useSuggested, 0, Qt::AlignLeft);
    // This layout stays empty until a validation succeeds; render() then puts the profile card in
    // it, between the form and the save button.
    m_profileSlot->setContentsMargins(0, 0, 0, 0);
    body->addLayout(m_profileSlot);
    body->addWidget(m_saveButton);
    column->addLayout(body);
    column->addStretch();

    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The page was created without a parent, and the scroll area takes ownership of it here.
    scroll->setWidget(page);
    // The page shows the screen's own background through it.
    scroll->viewport()->setAutoFillBackground(false);
    page->setAutoFillBackground(false);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);
    // Brings the widgets in line with the empty state, which hides the error box, the offer and
    // the save button.
    render();
}

// Reuses the screen to replace the token of a stored server. The address is locked because the
// record must stay with the same server, and m_replacing makes _validate() compare the agent and
// _save() keep the record's id. The caller receives a screen without a parent.
AddServerScreen *AddServerScreen::forNewToken(const ServerConfig &server) {
    auto *screen = new AddServerScreen;
    screen->m_replacing = server;
    screen->m_address->setText(server.url);
    screen->m_address->setReadOnly(true);
    screen->m_token->setFocus();
    return screen;
}

QWidget *AddServerScreen::buildForm() {
    auto *card = new QFrame(this);
    card->setProperty("card", true);
    auto *form = new QVBoxLayout(card);
    form->setContentsMargins(16, 16, 16, 16);
    form->setSpacing(6);
    form->addWidget(fieldLabel(tr("URL do servidor"), m_address, card));
    form->addWidget(m_address);
    form->addSpacing(10);
    form->addWidget(fieldLabel(tr("Token de acesso"), m_token, card));
    form->addWidget(m_token);
    return card;
}

// A profile, error or offer speaks for the fields as they were validated; once either field
// changes it no longer does, and the save button would store what was never checked.
void AddServerScreen::fieldsEdited() {
    // Counted before the early return, because during a validation there is no outcome to clear
    // and yet its answer must be recognised as outdated.
    ++m_fieldsVersion;
    if (m_saving || (!m_profile && !m_error && !m_suggestedAddress))
        return;
    m_profile.reset();
    m_error.reset();
    m_suggestedAddress.reset();
    render();
}

// Shows the state as it is now: one call after each change, so that the pieces never
// disagree.
void AddServerScreen::render() {
    m_validateButton->setBusy(m_busy);
    m_errorBox->setVisible(m_error.has_value());
    m_errorBox->setMessage(m_error.value_or(QString()));
    m_useSuggested->setVisible(m_suggestedAddress.has_value());
    m_useSuggested->setText(tr("Usar %1").arg(m_suggestedAddress.value_or(QString())));

    // Deleting a layout item does not delete its widget, so both go. The old card is removed on
    // each call, or a second validation would leave two cards in the slot.
    while (QLayoutItem *item = m_profileSlot->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    if (m_profile) {
        auto *card = new ProfileCard(*m_profile, this);
        card->setObjectName(QStringLiteral("profileCard"));
        m_profileSlot->addWidget(card);
        const QString label =
            tr("Salvar servidor (%1 contas)").arg(QString::number(m_profile->accounts.size()));
        m_saveButton->setText(label);
        m_saveButton->setAccessibleName(label);
        // The label's length changes with the number of accounts, so the layout has to ask for the
        // button's size again.
        m_saveButton->updateGeometry();
    }
    // Without a profile there is nothing checked to store, so the button is not offered.
    m_saveButton->setVisible(m_profile.has_value());
}

// Clears the previous outcome first, so that an old profile cannot be saved while the new answer
// is awaited. The address, token and version are copied before the await, since the fields may
// change during it.
QCoro::Task<> AddServerScreen::_validate() {
    QPointer self(this);
    m_busy = true;
    m_error.reset();
    m_suggestedAddress.reset();
    m_profile.reset();
    render();

    const QString address = m_address->text();
    const QString token = m_token->text().trimmed();
    const int version = m_fieldsVersion;
    std::optional<ProfileResult> profile;
    QString error;
    std::optional<QString> suggested;
    try {
        auto pending = ChatwootApi::validate(address, token);
        profile = co_await pending;
    } catch (const HttpsRequired &failure) {
        error = failure.message();
        // The address that came with the failure is offered on a button, which puts it in the
        // field and validates again.
        suggested = failure.address();
    } catch (const ApiException &failure) {
        error = failure.message();
    } catch (...) {
        error = tr("Erro inesperado ao validar.");
    }
    // The screen may have been closed during the await, and no member may be touched then.
    if (!self)
        co_return;
    m_busy = false;
    // If the version was 4 at the start and one character is typed, it is now 5 and the answer is
    // dropped. Typing the old text back does not help, since the number only grows.
    if (version != m_fieldsVersion) {
        // The fields changed while the server answered: the answer is about other values.
        render();
        co_return;
    }
    m_suggestedAddress = suggested;

    // One branch applies: an empty account list or another agent's token turns a successful answer
    // into an error, and m_profile is set only when both checks pass. A failed request leaves
    // profile empty and ends in the last branch with the message caught above.
    if (profile && profile->accounts.isEmpty())
        m_error = tr("Token válido, mas sem contas vinculadas.");
    else if (profile && m_replacing && profile->agentId != m_replacing->agentId)
        // Another agent's token under this record would send their replies as this agent's
        // drafts and open conversations.
        m_error = tr("Este token é de outro agente deste servidor.");
    else if (profile)
        m_profile = std::move(profile);
    else
        m_error = error;
    // Kept beside the profile so that _save() stores exactly the pair the server accepted.
    if (m_profile) {
        m_validatedAddress = address;
        m_validatedToken = token;
    }
    render();
}

QCoro::Task<> AddServerScreen::_save() {
    // A second press while the first save is under way would otherwise store the server twice,
    // under two ids.
    if (!m_profile || m_saving)
        co_return;
    QPointer self(this);
    m_saving = true;
    m_saveButton->setEnabled(false);

    // Starting from the replaced record keeps its id and whatever is not overwritten below, so the
    // save updates that record instead of adding another.
    ServerConfig server = m_replacing.value_or(ServerConfig());
    if (!m_replacing)
        server.id = newServerId();
    server.url = m_validatedAddress.trimmed();
    server.token = m_validatedToken;
    // The profile is copied into the record before the await, so the store does not depend on the
    // screen's state while it writes.
    server.agentId = m_profile->agentId;
    server.pubsubToken = m_profile->pubsubToken;
    server.agentName = m_profile->name;
    server.agentEmail = m_profile->email;
    server.accounts = m_profile->accounts;
    bool saved = false;
    try {
        auto pending = Storage::upsertServer(server);
        co_await pending;
        saved = true;
    } catch (const StorageError &) {
        // Said in the error box below; the form stays filled for another try.
    }
    if (!self)
        co_return;
    m_saving = false;
    m_saveButton->setEnabled(true);
    if (!saved) {
        // The profile is left in place, so the save button stays visible beside the error.
        m_error = tr("Não foi possível salvar o servidor.");
        render();
        co_return;
    }
    if (Navigator *navigator = ScreenNavigation::navigatorOf(this))
        navigator->pop(true);
}

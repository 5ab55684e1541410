/*
 * Loads a conversation and the field definitions, shows them as a form and sends the edited
 * attributes back. Edits flow from the form into _customAttributes, while m_storedAttributes keeps
 * what was loaded, so that saving can work out the difference. Loading and saving are coroutines
 * that may outlive the screen, so each checks a guarded pointer after waiting, before it touches a
 * member. Loads go through the client scoped to this screen, whereas the save uses the opener's
 * client.
 */
#include "conversation_fields_screen.h"

#include "screens/common/custom_fields_form.h"
#include "screens/common/failure_text.h"
#include "screens/common/form_column.h"
#include "screens/common/form_load_pages.h"
#include "screens/common/primary_button.h"
#include "screens/common/screen_navigation.h"
#include "services/chatwoot_api.h"
#include "theme.h"
#include "ui/app_bar.h"
#include "ui/icons.h"
#include "ui/navigator.h"
#include "ui/section_caption.h"
#include "ui/toast.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

ConversationFieldsScreen::ConversationFieldsScreen(ChatwootApi *api, qint64 conversationId,
                                                   QWidget *parent)
    : QWidget(parent)
    , m_api(api)
    , m_conversationId(conversationId)
    , m_pages(new FormLoadPages(this)) {
    m_reads = api ? api->scopedTo(this) : nullptr;
    auto *bar = new AppBar(tr("Campos da conversa"), this);
    ScreenNavigation::addBackWhenStacked(bar, this);
    connect(m_pages, &FormLoadPages::retryRequested, this, [this] { _load(); });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(m_pages, 1);
    // Comes last, since the load uses m_pages and m_reads straight away.
    _load();
}

ConversationFieldsScreen::~ConversationFieldsScreen() = default;

QCoro::Task<> ConversationFieldsScreen::_load() {
    if (!m_reads)
        co_return;
    QPointer self(this);
    _loading = true;
    m_pages->showLoading();

    std::optional<QJsonObject> conversation;
    QList<CustomFieldDef> definitions;
    try {
        // Both calls are made before either is awaited, so the second is not held back until the
        // first has answered.
        auto conversationReply = m_reads->conversation(m_conversationId);
        auto definitionsReply = m_reads->customFields();
        conversation = co_await conversationReply;
        definitions = co_await definitionsReply;
    } catch (...) {
        // The conversation may have arrived before the definitions failed. Clearing it makes
        // either failure count as a failed load.
        conversation.reset();
    }
    // The screen may have been destroyed during the wait; up to here only locals are used.
    if (!self)
        co_return;
    _loading = false;
    const bool loaded = conversation.has_value();
    if (loaded) {
        _definitions.clear();
        for (const CustomFieldDef &definition : std::as_const(definitions))
            if (definition.isConversation())
                _definitions.append(definition);
        // A conversation without this key gives an empty object, which still counts as loaded.
        m_storedAttributes = conversation->value(QLatin1String("custom_attributes")).toObject();
        _customAttributes = m_storedAttributes;
    }
    // After a failed load the form would be empty, and saving it would wipe the conversation's
    // attributes: the agent gets a retry instead of the form.
    if (loaded)
        m_pages->showForm(buildForm());
    else
        m_pages->showFailed();
    // Emitted after the page is switched, so a listener already finds the form in place.
    emit loadFinished();
}

// Reads _definitions and _customAttributes, so _load() fills both before calling it. The callback
// given to the form writes each edit back to _customAttributes, where _save() picks it up.
QWidget *ConversationFieldsScreen::buildForm() {
    auto *form = new FormColumn;
    auto *heading = new QHBoxLayout;
    heading->setSpacing(6);
    heading->addWidget(new IconLabel(QStringLiteral("forum"), Theme::mutedGrey, 16, form));
    heading->addWidget(new SectionCaption(
        tr("CAMPOS DA CONVERSA (%1)").arg(QString::number(_definitions.size())), form));
    heading->addStretch();
    form->column()->addLayout(heading);
    m_fieldsForm =
        form->addCustomFields(_definitions, _customAttributes,
                              [this](const QJsonObject &values) { _customAttributes = values; });
    m_saveButton = form->addSaveButton([this] { _save(); });
    return form;
}

QCoro::Task<> ConversationFieldsScreen::_save() {
    // There is no save button until a form was built, and _saving turns away a second click while
    // the first save is under way.
    if (!m_api || !m_saveButton || _saving)
        co_return;
    QPointer self(this);
    _saving = true;
    m_saveButton->setBusy(true);
    // Starts from everything stored and lays the changes over it: with {"a": 1, "b": 2} stored and
    // {"b": 3} changed, {"a": 1, "b": 3} is sent, so "a" survives even if no field shows it.
    QJsonObject attributes = m_storedAttributes;
    const QJsonObject changed = CustomFieldsForm::changes(m_storedAttributes, _customAttributes);
    for (auto it = changed.begin(); it != changed.end(); ++it)
        attributes.insert(it.key(), it.value());
    auto pending = failureOf(m_api->updateConversationAttributes(m_conversationId, attributes));
    const std::optional<QString> failure = co_await pending;
    if (!self)
        co_return;
    _saving = false;
    m_saveButton->setBusy(false);
    // On failure the form stays open with its edits, and the button can be pressed again.
    if (failure) {
        Toast::failure(this, *failure);
        co_return;
    }
    Toast::success(this, tr("✓ Campos da conversa salvos"));
    Navigator *navigator = ScreenNavigation::navigatorOf(this);
    // Another screen may have come on top during the save, and an unchecked pop() would close that
    // one instead.
    if (navigator && navigator->top() == this)
        navigator->pop();
}

/*
 * Shows the customer and conversation details in a side column next to a chat. The state is two
 * JSON objects, m_contact and m_conversation, which readings replace and live events merge into;
 * showContact and showConversation then redraw from them, and do nothing until build has created
 * the widgets. attach ties the panel to the chat's width and a toggle, and updateShown decides
 * from both whether to show, build and load. Buttons go through run, which awaits the chat's own
 * action and then reads the conversation again. Each reading is a coroutine that checks a QPointer
 * to the panel after waiting, since the panel may be destroyed meanwhile.
 */
#include "chat_context_panel.h"

#include "models/custom_field_def.h"
#include "models/json_values.h"
#include "screens/common/screen_navigation.h"
#include "services/chatwoot_api.h"
#include "services/storage.h"
#include "session/account_session.h"
#include "session/conversation_store.h"
#include "session/label_palette.h"
#include "theme.h"
#include "ui/avatar.h"
#include "ui/date_format.h"
#include "ui/flow_layout.h"
#include "ui/label_colour.h"
#include "ui/phone_format.h"
#include "ui/pill.h"
#include "ui/section_caption.h"
#include "ui/sheet_anchor_scope.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QEvent>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// Of the 1000 pixels a chat needs before the panel shows, this leaves up to 680 for the timeline.
constexpr int contextPanelWidth = 320;
// Kept as a number, 1.0 for shown and 0.0 for hidden: attach writes it on every toggle and
// readWanted reads it back.
const QString panelWantedKey = QStringLiteral("contextPanelShown");

// Free functions have no tr() of their own, so the class name is given as the context and their
// texts share it with the panel.
QString panelTr(const char *text) {
    return QCoreApplication::translate("ChatContextPanel", text);
}

// A status outside these four comes back as it was received, so a new one still shows something;
// an empty status stays empty, and showConversation tests the raw value, not this text.
QString panelStatusName(const QString &status) {
    if (status == u"open")
        return panelTr("Aberta");
    if (status == u"pending")
        return panelTr("Pendente");
    if (status == u"resolved")
        return panelTr("Resolvida");
    if (status == u"snoozed")
        return panelTr("Adiada");
    return status;
}

// Unlike a status, an empty priority gets a word of its own: "Nenhuma" tells the agent that none
// is set. An unknown value shows as received.
QString panelPriorityName(const QJsonValue &priority) {
    const QString text = JsonValues::text(priority);
    if (text == u"urgent")
        return panelTr("Urgente");
    if (text == u"high")
        return panelTr("Alta");
    if (text == u"medium")
        return panelTr("Média");
    if (text == u"low")
        return panelTr("Baixa");
    return text.isEmpty() ? panelTr("Nenhuma") : text;
}

// A field's value as the agent reads it: dates in the Brazilian form, yes or no for a tick.
QString panelFieldText(const QJsonValue &value) {
    // The JSON type decides the form, so ticks and numbers are taken out first and only what
    // remains is read as text and handed to the date formatter. A false tick shows as "Não" rather
    // than as an empty value.
    if (value.isBool())
        return value.toBool() ? panelTr("Sim") : panelTr("Não");
    // Whole numbers are often codes (an order, a CPF kept as a number): they stay as written.
    // Others read as Brazil writes them ("3.099,9").
    if (value.isDouble())
        return JsonValues::integer(value)
                   ? QString::number(value.toInteger())
                   : QLocale(QLocale::Portuguese, QLocale::Brazil)
                         .toString(value.toDouble(), 'f', QLocale::FloatingPointShortest);
    return DateFormat::display(JsonValues::text(value));
}

// Names and field values come from the account's data, so the text is set as plain: QLabel would
// otherwise guess the format and could render a value holding tags as markup. The mouse can select
// the text, so an agent can copy a phone or an e-mail.
QLabel *panelLine(QWidget *parent, bool muted = false) {
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    if (muted)
        label->setStyleSheet(QStringLiteral("color: %1;").arg(Theme::mutedGrey.name()));
    return label;
}

QPushButton *panelLink(const QString &text, QWidget *parent) {
    auto *button = new QPushButton(text, parent);
    button->setCursor(Qt::PointingHandCursor);
    button->setFlat(true);
    button->setStyleSheet(QStringLiteral("QPushButton { color: %1; font-weight: 600;"
                                         " background: transparent; padding: 2px 6px;"
                                         " border: none; min-height: 0; }"
                                         "QPushButton:hover { background: %2; }")
                              .arg(Theme::primary.name(), Theme::softLavender.name()));
    return button;
}

// A caption, the value under it and, at the end of the caption's panelLine, a button.
QWidget *panelCaptioned(const QString &caption, QWidget *value, QPushButton *button,
                        QWidget *parent) {
    // The value and the button may arrive with another parent: once their layouts belong to this
    // box, Qt makes them its children, and they are deleted with it.
    auto *box = new QWidget(parent);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    auto *top = new QHBoxLayout;
    auto *title = panelLine(box, true);
    title->setText(caption);
    Theme::setFontRole(title, FontRole::Caption);
    top->addWidget(title, 1);
    // Priority passes no button here, and its caption then has the whole row.
    if (button)
        top->addWidget(button);
    column->addLayout(top);
    column->addWidget(value);
    return box;
}

void clearPanelLayout(QLayout *layout) {
    // takeAt hands the item over without deleting it, so both the widget and its item are deleted
    // here. Taking the item first means the layout no longer refers to the widget when it goes.
    // Deleting at once, not later, keeps old rows from showing beside the new ones. Entries must
    // be widgets: those inside a nested layout would not be reached.
    while (QLayoutItem *item = layout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
}

QStringList labelTitles(const QJsonValue &labels) {
    QStringList list;
    // Entries without text are dropped, and labels that are missing or not an array give an empty
    // list, which fillLabels shows as "Nenhum".
    for (const QJsonValue &label : labels.toArray())
        if (!JsonValues::text(label).isEmpty())
            list.append(JsonValues::text(label));
    return list;
}

// An event's object over what is known: keys it leaves out keep their value.
void mergeChanges(QJsonObject &into, const QJsonObject &changes) {
    // The merge is one level deep: with {status, meta} known, an event holding only status leaves
    // meta alone, while an event holding meta replaces that whole object, assignee and team
    // together.
    for (auto it = changes.constBegin(); it != changes.constEnd(); ++it)
        into.insert(it.key(), it.value());
}

} // namespace

ChatContextPanel::ChatContextPanel(ChatwootApi *api, qint64 conversationId, qint64 contactId,
                                   QWidget *parent)
    : QWidget(parent)
    , m_api(api)
    , m_conversationId(conversationId)
    , m_contactId(contactId) {
    setObjectName(QStringLiteral("chatContextPanel"));
    setFixedWidth(contextPanelWidth);
    // A subclass of QWidget paints a style sheet's background and border only with this attribute.
    // The rule names the object, so the widgets inside do not inherit the border.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#chatContextPanel { background: white;"
                                 " border-left: 1px solid %1; }")
                      .arg(Theme::softLavender.darker(110).name()));
    // No session may own this api. Label colours then have no palette, and the conversation stays
    // empty until it is read.
    if (AccountSession *session = AccountSession::owning(api)) {
        m_palette = session->labelPalette();
        // Label colours can arrive or change after the labels were drawn, so both halves are drawn
        // again. Before build the two calls return at once.
        connect(m_palette, &LabelPalette::changed, this, [this] {
            showContact();
            showConversation();
        });
        // Starting from the copy the account's store already holds lets the first show have a
        // status and an assignee before the server answers.
        if (const auto known = session->conversations()->find(conversationId))
            m_conversation = *known;
    }

    // An explicit hide keeps Qt from showing the panel along with its parent; updateShown alone
    // makes it visible.
    hide();
}

// Its widgets wait until it first shows: most chats are opened in windows too narrow for it.
void ChatContextPanel::build() {
    // Set first because showContact and showConversation, called at the end of this method, return
    // early while it is false. updateShown tests it so that the widgets are created once.
    m_built = true;
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("chatContextContent"));
    content->setStyleSheet(QStringLiteral("#chatContextContent { background: white; }"));
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(10);
    scroll->setWidget(content);
    auto *outer = new QVBoxLayout(this);
    // The one pixel on the left leaves the panel's border visible; the scroll area would cover it
    // otherwise.
    outer->setContentsMargins(1, 0, 0, 0);
    outer->addWidget(scroll);

    // The customer.
    auto *contactHead = new QHBoxLayout;
    m_avatar = new Avatar(48, content);
    m_avatar->setFocusPolicy(Qt::NoFocus);
    m_name = panelLine(content);
    Theme::setFontRole(m_name, FontRole::AppBarTitle);
    auto *editContact = panelLink(panelTr("Editar"), content);
    editContact->setAccessibleName(panelTr("Editar contato"));
    // The button is captured as well as the value, since run opens the action's sheets at the
    // button that was pressed.
    connect(editContact, &QPushButton::clicked, this,
            [this, editContact] { run(QStringLiteral("contact"), editContact); });
    contactHead->addWidget(m_avatar);
    contactHead->addWidget(m_name, 1);
    contactHead->addWidget(editContact);
    column->addLayout(contactHead);
    m_phone = panelLine(content);
    m_phone->setObjectName(QStringLiteral("panelPhone"));
    m_email = panelLine(content);
    column->addWidget(m_phone);
    column->addWidget(m_email);
    m_contactLabelBox = new QWidget(content);
    // The layout is installed on the box here and found again by fillLabels through box->layout(),
    // so a label box without one cannot be filled.
    new FlowLayout(m_contactLabelBox, 6);
    column->addWidget(m_contactLabelBox);
    m_contactFields = new QVBoxLayout;
    column->addLayout(m_contactFields);

    // The conversation.
    column->addSpacing(6);
    column->addWidget(new SectionCaption(panelTr("CONVERSA"), content));
    m_status = panelLine(content);
    m_status->setObjectName(QStringLiteral("panelStatus"));
    m_statusButton = new QPushButton(content);
    m_statusButton->setObjectName(QStringLiteral("panelStatusButton"));
    m_statusButton->setCursor(Qt::PointingHandCursor);
    connect(m_statusButton, &QPushButton::clicked, this,
            [this] { run(m_statusButton->property("action").toString(), m_statusButton); });
    auto *statusRow = new QHBoxLayout;
    statusRow->addWidget(m_status, 1);
    statusRow->addWidget(m_statusButton);
    column->addLayout(statusRow);

    m_assignee = panelLine(content);
    m_assignee->setObjectName(QStringLiteral("panelAssignee"));
    m_assigneeButton = panelLink(panelTr("Alterar"), content);
    m_assigneeButton->setObjectName(QStringLiteral("panelAssigneeButton"));
    m_assigneeButton->setAccessibleName(panelTr("Alterar atribuição"));
    connect(m_assigneeButton, &QPushButton::clicked, this,
            [this] { run(QStringLiteral("transfer"), m_assigneeButton); });
    column->addWidget(
        panelCaptioned(panelTr("Atribuída a"), m_assignee, m_assigneeButton, content));

    m_team = panelLine(content);
    auto *teamButton = panelLink(panelTr("Alterar"), content);
    teamButton->setAccessibleName(panelTr("Alterar equipe"));
    // Assignee and team are changed by the same action; only the button where its sheets open
    // differs.
    connect(teamButton, &QPushButton::clicked, this,
            [this, teamButton] { run(QStringLiteral("transfer"), teamButton); });
    column->addWidget(panelCaptioned(panelTr("Equipe"), m_team, teamButton, content));

    m_labelBox = new QWidget(content);
    new FlowLayout(m_labelBox, 6);
    auto *labelsButton = panelLink(panelTr("Editar"), content);
    labelsButton->setAccessibleName(panelTr("Editar marcadores"));
    connect(labelsButton, &QPushButton::clicked, this,
            [this, labelsButton] { run(QStringLiteral("labels"), labelsButton); });
    column->addWidget(panelCaptioned(panelTr("Marcadores"), m_labelBox, labelsButton, content));

    m_priority = panelLine(content);
    column->addWidget(panelCaptioned(panelTr("Prioridade"), m_priority, nullptr, content));

    auto *fields = new QWidget(content);
    // The fields' layout sits in a widget of its own because panelCaptioned takes a widget as the
    // value, while fillFields needs a layout it can empty and fill.
    m_conversationFields = new QVBoxLayout(fields);
    m_conversationFields->setContentsMargins(0, 0, 0, 0);
    auto *fieldsButton = panelLink(panelTr("Editar"), content);
    fieldsButton->setAccessibleName(panelTr("Editar campos da conversa"));
    connect(fieldsButton, &QPushButton::clicked, this,
            [this, fieldsButton] { run(QStringLiteral("conv_fields"), fieldsButton); });
    column->addWidget(panelCaptioned(panelTr("Campos da conversa"), fields, fieldsButton, content));

    // The customer's other conversations.
    column->addSpacing(6);
    column->addWidget(new SectionCaption(panelTr("CONVERSAS ANTERIORES"), content));
    m_previous = new QVBoxLayout;
    m_previous->setSpacing(2);
    column->addLayout(m_previous);
    column->addStretch(1);

    // Fills the new widgets with what is already known, such as the stored conversation or events
    // that came before the panel was first shown.
    showContact();
    showConversation();
}

void ChatContextPanel::attach(QWidget *chat, QToolButton *toggle) {
    m_chat = chat;
    m_toggle = toggle;
    chat->installEventFilter(this);
    toggle->setCheckable(true);
    // Ticked before the signal is connected, so that setting the default is not saved as if the
    // agent had chosen it.
    toggle->setChecked(m_wanted);
    connect(toggle, &QToolButton::toggled, this, [this](bool on) {
        m_wanted = on;
        Storage::setPreferenceReal(panelWantedKey, on ? 1.0 : 0.0);
        updateShown();
    });
    // Comes after the connection, because a stored choice takes effect through the toggled handler
    // above.
    readWanted();
    updateShown();
}

QCoro::Task<> ChatContextPanel::readWanted() {
    QPointer<ChatContextPanel> self(this);
    auto reading = Storage::preferenceReal(panelWantedKey);
    const std::optional<double> stored = co_await reading;
    // The wait may outlive the panel or the toggle. With nothing stored, the default of m_wanted
    // stands.
    if (!self || !stored || !m_toggle)
        co_return;
    // toggled fires only when the tick changes. A stored 0.0 over the ticked default runs the
    // handler, which clears m_wanted and hides the panel; a stored 1.0 changes nothing.
    m_toggle->setChecked(*stored != 0.0);
}

bool ChatContextPanel::eventFilter(QObject *watched, QEvent *event) {
    // Only watches: the event goes on to the chat, which still has to lay itself out.
    if (watched == m_chat && event->type() == QEvent::Resize)
        updateShown();
    return QWidget::eventFilter(watched, event);
}

void ChatContextPanel::updateShown() {
    // At 999 pixels the toggle and the panel both go, but m_wanted is left alone, so the agent's
    // choice returns when the chat reaches 1000 again.
    const bool room = m_chat && m_chat->width() >= minChatWidth;
    if (m_toggle)
        m_toggle->setVisible(room);
    const bool shown = room && m_wanted;
    // isHidden tells the panel's own flag, whereas isVisible would also be false while a parent is
    // not on screen. Leaving here keeps a resize that changes nothing from doing more work.
    if (shown == !isHidden())
        return;
    // The widgets must exist before load runs, since showPrevious drops its list when they do not.
    if (shown && !m_built)
        build();
    setVisible(shown);
    // Read when first wanted, not for every chat opened in a narrow window.
    if (shown && !m_read) {
        // Set before the reading starts, so hiding and showing the panel during or after it does
        // not begin another. Later changes come through takeEvent and run.
        m_read = true;
        load();
    }
}

QList<QPushButton *> ChatContextPanel::previousButtons() const {
    QList<QPushButton *> buttons;
    // m_previous is null until build.
    if (!m_built)
        return buttons;
    for (int i = 0; i < m_previous->count(); ++i)
        if (auto *button = qobject_cast<QPushButton *>(m_previous->itemAt(i)->widget()))
            buttons.append(button);
    return buttons;
}

// The value is taken by copy because the coroutine goes on using it after the caller's string is
// gone.
QCoro::Task<> ChatContextPanel::run(QString value, QWidget *button) {
    if (!m_act)
        co_return;
    QPointer<ChatContextPanel> self(this);
    {
        // The action's sheets open at this button.
        const SheetAnchorScope anchor(ScreenNavigation::navigatorOf(this), button);
        auto acting = m_act(value);
        co_await acting;
    }
    // What the action changed shows even when no live event tells it.
    if (self && value != u"contact")
        readConversation();
}

QCoro::Task<> ChatContextPanel::readConversation() {
    QPointer<ChatContextPanel> self(this);
    QPointer<ChatwootApi> api = m_api;
    if (!api)
        co_return;
    try {
        auto reading = api->conversation(m_conversationId);
        const QJsonObject conversation = co_await reading;
        if (!self)
            co_return;
        // A full reading replaces the object instead of merging, so keys the server no longer
        // sends disappear.
        m_conversation = conversation;
        showConversation();
    } catch (const std::exception &) {
        // What was shown stays; the next event or reading brings the change.
    }
}

QCoro::Task<> ChatContextPanel::load() {
    QPointer<ChatContextPanel> self(this);
    QPointer<ChatwootApi> api = m_api;
    if (!api)
        co_return;
    // Each part shows what it could read: a contact the agent may not open still leaves the
    // conversation.
    auto conversationRead = readConversation();
    // A failure is caught inside readConversation, so the wait ends normally and the contact is
    // still tried.
    co_await conversationRead;
    // Without a contact id there is nothing more to read, and the loading is reported as done with
    // the conversation alone.
    if (!self || !api || m_contactId <= 0) {
        if (self)
            emit loaded();
        co_return;
    }
    try {
        // The fields' names as the account defines them; without them, their keys.
        auto defining = api->customFields();
        const QList<CustomFieldDef> definitions = co_await defining;
        if (!self)
            co_return;
        for (const CustomFieldDef &definition : definitions)
            (definition.isContact() ? m_contactFieldNames : m_conversationFieldNames)
                .insert(definition.attributeKey, definition.displayName);
    } catch (const std::exception &) {
    }
    if (!self || !api)
        co_return;
    try {
        // Both requests are started before either is waited for, so they run side by side. The
        // results are stored only when both succeed; if one fails, the contact and labels already
        // shown stay.
        auto contactReading = api->contact(m_contactId);
        auto labelsReading = api->contactLabels(m_contactId);
        const QJsonObject contact = co_await contactReading;
        const QStringList labels = co_await labelsReading;
        if (!self)
            co_return;
        m_contact = contact;
        m_contactLabels = labels;
        showContact();
    } catch (const std::exception &) {
    }
    if (!self || !api)
        co_return;
    try {
        auto listing = api->contactConversations(m_contactId);
        const QList<QJsonObject> conversations = co_await listing;
        if (!self)
            co_return;
        showPrevious(conversations);
    } catch (const std::exception &) {
    }
    if (self)
        emit loaded();
}

void ChatContextPanel::takeEvent(const CableEvent &event) {
    // An event without a usable id gives an empty optional, which equals neither id below, so it
    // is ignored.
    const std::optional<qint64> id = JsonValues::integer(event.data.value(QStringLiteral("id")));
    // The test above zero keeps a chat without a contact from taking an event whose id is 0.
    if (event.name == u"contact.updated" && m_contactId > 0 && id == m_contactId) {
        mergeChanges(m_contact, event.data);
        showContact();
    } else if (ConversationStore::carriesConversation(event.name) && id == m_conversationId) {
        mergeChanges(m_conversation, event.data);
        showConversation();
    }
}

void ChatContextPanel::showContact() {
    if (!m_built)
        return;
    const QString name = JsonValues::text(m_contact.value(QStringLiteral("name")));
    m_name->setText(name);
    m_avatar->setName(name);
    m_avatar->setImageUrl(QUrl(JsonValues::text(m_contact.value(QStringLiteral("thumbnail")))));
    const QString phone = JsonValues::text(m_contact.value(QStringLiteral("phone_number")));
    m_phone->setText(PhoneFormat::display(phone));
    // The raw number decides, not the formatted text: an empty line would still take space in the
    // column.
    m_phone->setVisible(!phone.isEmpty());
    const QString email = JsonValues::text(m_contact.value(QStringLiteral("email")));
    m_email->setText(email);
    m_email->setVisible(!email.isEmpty());
    fillLabels(m_contactLabelBox, m_contactLabels);
    fillFields(m_contactFields, m_contact.value(QStringLiteral("custom_attributes")).toObject(),
               m_contactFieldNames);
}

void ChatContextPanel::showConversation() {
    if (!m_built)
        return;
    const QString status = JsonValues::text(m_conversation.value(QStringLiteral("status")));
    m_status->setText(panelTr("Status: %1").arg(panelStatusName(status)));
    // Open and pending conversations offer "Resolver"; resolved and snoozed ones offer "Reabrir".
    // The caption and the action property are set from this one flag, so they agree.
    const bool closed = status == u"resolved" || status == u"snoozed";
    // The button does what it says, whatever the lists last heard.
    m_statusButton->setText(closed ? panelTr("Reabrir") : panelTr("Resolver"));
    m_statusButton->setProperty("action",
                                closed ? QStringLiteral("reopen") : QStringLiteral("resolve"));
    // With no status known the choice above would fall to resolving, so the button stays hidden
    // until there is one.
    m_statusButton->setVisible(!status.isEmpty());
    const QJsonObject meta = m_conversation.value(QStringLiteral("meta")).toObject();
    // Each step through a missing or null object gives an empty one, so an unassigned conversation
    // ends in an empty name and shows "Ninguém".
    const QString assignee =
        JsonValues::text(meta.value(QStringLiteral("assignee")).toObject().value(u"name"));
    m_assignee->setText(assignee.isEmpty() ? panelTr("Ninguém") : assignee);
    const QString team =
        JsonValues::text(meta.value(QStringLiteral("team")).toObject().value(u"name"));
    m_team->setText(team.isEmpty() ? panelTr("Nenhuma") : team);
    fillLabels(m_labelBox, labelTitles(m_conversation.value(QStringLiteral("labels"))));
    m_priority->setText(panelPriorityName(m_conversation.value(QStringLiteral("priority"))));
    fillFields(m_conversationFields,
               m_conversation.value(QStringLiteral("custom_attributes")).toObject(),
               m_conversationFieldNames);
}

void ChatContextPanel::showPrevious(const QList<QJsonObject> &conversations) {
    if (!m_built)
        return;
    clearPanelLayout(m_previous);
    for (const QJsonObject &conversation : conversations) {
        const qint64 id = JsonValues::integer(conversation.value(u"id")).value_or(0);
        // The list covers the contact's conversations, so the one this panel belongs to is left
        // out, along with entries lacking a usable id.
        if (id <= 0 || id == m_conversationId)
            continue;
        const qint64 at = JsonValues::integer(conversation.value(u"last_activity_at")).value_or(0);
        QString text = QStringLiteral("#%1 · %2")
                           .arg(id)
                           .arg(panelStatusName(JsonValues::text(conversation.value(u"status"))));
        // Conversation 42, open and without a known activity time, reads "#42 · Aberta"; with one,
        // its day follows in local time.
        if (at > 0)
            text += QStringLiteral(" · ") +
                    QDateTime::fromSecsSinceEpoch(at).toString(QStringLiteral("dd/MM/yyyy"));
        auto *button = panelLink(text, this);
        // Appended to the link's own sheet, since setting a new one alone would lose its colours
        // and padding.
        button->setStyleSheet(button->styleSheet() +
                              QStringLiteral("QPushButton { text-align: left; }"));
        connect(button, &QPushButton::clicked, this, [this, id] { emit conversationChosen(id); });
        m_previous->addWidget(button);
    }
    // Counts the rows added, not the list received: a list holding just the current conversation
    // also ends up here.
    if (m_previous->count() == 0) {
        auto *none = panelLine(this, true);
        none->setText(panelTr("Nenhuma outra conversa"));
        m_previous->addWidget(none);
    }
}

void ChatContextPanel::fillLabels(QWidget *box, const QStringList &labels) {
    // Each call rebuilds the box from nothing, so repeated events cannot leave duplicate pills.
    clearPanelLayout(box->layout());
    for (const QString &title : labels) {
        const LabelColour::Chip colours =
            LabelColour::chip(m_palette ? m_palette->colourOf(title) : QString());
        auto *pill = new Pill(title, colours.text, box);
        pill->setBackground(colours.background);
        box->layout()->addWidget(pill);
    }
    if (labels.isEmpty()) {
        auto *none = panelLine(box, true);
        none->setText(panelTr("Nenhum"));
        box->layout()->addWidget(none);
    }
}

void ChatContextPanel::fillFields(QVBoxLayout *layout, const QJsonObject &fields,
                                  const QHash<QString, QString> &names) {
    clearPanelLayout(layout);
    // QJsonObject iterates in key order, so the rows keep their places from one redraw to the
    // next. A key without a defined name is shown itself, as in "order_code: 123".
    for (auto it = fields.constBegin(); it != fields.constEnd(); ++it) {
        auto *field = panelLine(this);
        field->setText(names.value(it.key(), it.key()) + QStringLiteral(": ") +
                       panelFieldText(it.value()));
        layout->addWidget(field);
    }
}

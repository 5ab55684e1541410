/*
 * Lets an agent edit a conversation's labels, from reading them to storing the result. The labels
 * action loads the account's labels and the conversation's own, builds the sheet and waits on its
 * open call. Ticks on the rows change one shared list, which the save button counts and hands to
 * the navigator as the sheet's result. That result resumes the waiting action, which sends the
 * whole list to the server.
 */
#include "chat_labels_sheet.h"
#include "screens/common/failure_text.h"

#include "chat_action_context.h"
#include "chat_actions.h"
#include "models/json_values.h"
#include "screens/common/chat_choice_row.h"
#include "screens/common/primary_button.h"
#include "services/chatwoot_api.h"
#include "session/account_session.h"
#include "session/label_palette.h"
#include "theme.h"
#include "ui/label_colour.h"
#include "ui/navigator.h"

#include <QVBoxLayout>

ChatLabelsSheet::ChatLabelsSheet(const QStringList &accountLabels,
                                 const QStringList &conversationLabels,
                                 const QHash<QString, QString> &colours, QWidget *parent)
    : SheetFrame(tr("Marcadores da conversa"), parent)
    , m_save(new PrimaryButton(QStringLiteral("save"), QString())) {
    // Drops repeated titles and keeps the first place of each: a, b, a becomes a, b, so the button
    // counts 2.
    for (const QString &title : conversationLabels)
        if (!m_chosen.contains(title))
            m_chosen.append(title);

    for (const QString &title : accountLabels) {
        const QString colour = colours.value(title);
        const LabelColour::Chip chip = LabelColour::chip(colour);
        auto *row = new ChatChoiceRow(
            colour.isEmpty()
                ? ChoiceRow::iconPicture(QStringLiteral("label"))
                : ChatChoiceRow::iconOnDisc(QStringLiteral("label"), chip.text, chip.background),
            title);
        row->setTrailing(ChatChoiceRow::Trailing::CheckBox);
        // Ticked before the signal is connected, so filling in the starting state never runs
        // setChosen.
        row->setChecked(m_chosen.contains(title));
        connect(row, &ChatChoiceRow::toggled, this,
                [this, title](bool checked) { setChosen(title, checked); });
        addRow(row);
    }

    auto *buttonRow = new QWidget;
    auto *buttonLayout = new QVBoxLayout(buttonRow);
    buttonLayout->setContentsMargins(24, 12, 24, 0);
    buttonLayout->addWidget(m_save);
    addRow(buttonRow);
    // Pops only while this sheet is on top; otherwise a press could close another screen and give
    // it this list as its result.
    m_save->setAction([this] {
        if (m_navigator && m_navigator->top() == this)
            m_navigator->pop(m_chosen);
    });
    refreshButton();
}

void ChatLabelsSheet::setChosen(const QString &title, bool chosen) {
    // Ticking a title already held changes nothing. Unticking and ticking again moves it to the
    // end: a, b becomes b, then b, a.
    if (chosen && !m_chosen.contains(title))
        m_chosen.append(title);
    else if (!chosen)
        m_chosen.removeAll(title);
    refreshButton();
}

void ChatLabelsSheet::refreshButton() {
    // Counts titles without a row too: two ticked rows and one label the account no longer lists
    // give "Salvar (3)".
    const QString label = tr("Salvar (") + QString::number(m_chosen.size()) + u')';
    m_save->setText(label);
    m_save->setAccessibleName(label);
    m_save->updateGeometry();
}

QCoro::Task<std::optional<QStringList>> ChatLabelsSheet::open(Navigator *navigator) {
    m_navigator = navigator;
    const qreal maxHeight = 0.7;
    auto pending = navigator->showSheet(this, maxHeight);
    // The navigator deletes the sheet when it closes: nothing of it is touched after this.
    const QVariant result = co_await pending;
    // Only the save button yields a string list. An empty one still passes, so unticking
    // everything counts as a save, not a dismissal.
    if (result.typeId() != QMetaType::QStringList)
        co_return std::nullopt;
    co_return result.toStringList();
}

namespace ChatActions {

QCoro::Task<Outcome> labels(Navigator *navigator, ChatwootApi *api, qint64 conversationId,
                            QObject *screen) {
    const ChatActionContext context(navigator, api, conversationId, screen);
    QStringList accountLabels;
    QHash<QString, QString> colours;
    QStringList conversationLabels;
    try {
        // Both requests are made before either is awaited, and a failure of either ends in the
        // same message with no sheet shown.
        auto accountPending = api->labelsFull();
        auto conversationPending = api->conversationLabels(conversationId);
        const QList<QJsonObject> listed = co_await accountPending;
        conversationLabels = co_await conversationPending;
        for (const QJsonObject &label : listed) {
            const QString title = JsonValues::textOr(label.value(QLatin1String("title")), {});
            if (title.isEmpty())
                continue;
            accountLabels.append(title);
            // A missing colour is stored as empty text, which gives the row the plain icon.
            colours.insert(title, JsonValues::textOr(label.value(QLatin1String("color")), {}));
        }
        // What was just read is what the account's lists show from now.
        if (AccountSession *session = context.alive() ? AccountSession::owning(api) : nullptr)
            session->labelPalette()->take(listed);
    } catch (const std::exception &) {
        context.failed(
            QCoreApplication::translate("ChatActions", "Não foi possível carregar marcadores"));
        co_return Outcome::Nothing;
    }
    // The screen may have changed during the requests, so this is checked before a sheet without a
    // parent is created.
    if (!context.canShowSheets())
        co_return Outcome::Nothing;

    auto *sheet = new ChatLabelsSheet(accountLabels, conversationLabels, colours);
    auto choosing = sheet->open(context.navigator());
    const std::optional<QStringList> chosen = co_await choosing;
    if (!chosen || !context.alive())
        co_return Outcome::Nothing;

    try {
        // An empty list is sent as well: it is how the last label is removed.
        auto saving = context.api()->setConversationLabels(conversationId, *chosen);
        co_await saving;
        context.succeeded(QCoreApplication::translate("ChatActions", "Marcadores atualizados"));
    } catch (const std::exception &error) {
        context.failed(withServerReason(
            QCoreApplication::translate("ChatActions", "Falha ao salvar marcadores"), error));
    }
    co_return Outcome::Nothing;
}

} // namespace ChatActions

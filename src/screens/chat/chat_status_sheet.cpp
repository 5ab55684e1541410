/*
 * Changes a conversation's status, either from a sheet of three choices or by a single toggle
 * between resolved and open. Both ways end in one shared step, which sends the change, reports
 * success or failure through the action context, and names the status with the same table that
 * fills the sheet. The toggle first asks the server for the current status. After each wait that
 * comes before a further request, the context is checked again, since the chat may have closed
 * meanwhile.
 */
#include "chat_action_context.h"
#include "chat_actions.h"
#include "screens/common/chat_choice_row.h"
#include "screens/common/choice_sheet.h"
#include "screens/common/failure_text.h"
#include "services/chatwoot_api.h"
#include "theme.h"
#include "ui/navigator.h"

#include <QCoreApplication>

namespace ChatActions {

namespace {

QString statusText(const char *text) {
    return QCoreApplication::translate("ChatActions", text);
}

// One row of the sheet: `label` is what the agent reads, `status` the value sent to the server,
// and `color` tints both the icon and its disc.
struct StatusOption {
    QString label;
    QString status;
    QString icon;
    QColor color;
};

// The position in this list is the value a row answers with. Snoozing isn't among the choices, as
// it needs a moment to return at.
QList<StatusOption> statusOptions() {
    return {
        {statusText("Ativa (aberta)"), QStringLiteral("open"), QStringLiteral("inbox"),
         Theme::primary},
        {statusText("Pendente"), QStringLiteral("pending"), QStringLiteral("hourglass_empty"),
         Theme::pendingAmber},
        {statusText("Resolvida"), QStringLiteral("resolved"), QStringLiteral("check_circle"),
         Theme::success},
    };
}

} // namespace

QCoro::Task<Outcome> status(Navigator *navigator, ChatwootApi *api, qint64 conversationId,
                            QObject *screen, qint64 myAgentId) {
    const ChatActionContext context(navigator, api, conversationId, screen);
    if (!context.canShowSheets())
        co_return Outcome::Nothing;
    const QList<StatusOption> options = statusOptions();
    auto *sheet = new ChoiceSheet(statusText("Mudar status da conversa"));
    QWidget *first = nullptr;
    for (int index = 0; index < options.size(); ++index) {
        // The disc is the icon's own colour at 15% opacity.
        QColor disc = options[index].color;
        disc.setAlphaF(0.15f);
        auto *row = new ChatChoiceRow(
            ChatChoiceRow::iconOnDisc(options[index].icon, options[index].color, disc),
            options[index].label);
        addChatChoice(sheet, navigator, row, index);
        first = first ? first : row;
    }
    auto pending = sheet->open(navigator);
    first->setFocus(Qt::PopupFocusReason);
    const QVariant result = co_await pending;
    bool ok = false;
    const int index = result.toInt(&ok);
    // Rejects an answer that isn't a row's index before it is used to read the list.
    if (!ok || index < 0 || index >= options.size() || !context.alive())
        co_return Outcome::Nothing;

    auto setting = setStatus(navigator, context.api(), conversationId, options[index].status,
                             screen, myAgentId);
    co_await setting;
    // The outcome is the same whether the change succeeded or failed; the agent has already been
    // told by setStatus.
    co_return Outcome::Nothing;
}

// `status` is taken by value so that the coroutine holds its own copy across its waits, whatever
// becomes of the caller's string.
QCoro::Task<> setStatus(Navigator *navigator, ChatwootApi *api, qint64 conversationId,
                        QString status, QObject *screen, qint64 myAgentId) {
    const ChatActionContext context(navigator, api, conversationId, screen);
    if (!context.alive())
        co_return;
    // A status without a row in the table is shown by its raw value.
    QString label = status;
    for (const StatusOption &option : statusOptions())
        if (option.status == status)
            label = option.label;
    // Reopening with a known agent uses a call that also tells whether the agent became the
    // assignee, which changes the success text. With `myAgentId` at 0, "open" goes through the
    // plain toggle like the other statuses.
    const bool reopening = status == QLatin1String("open") && myAgentId > 0;
    bool madeAssignee = false;
    try {
        if (reopening) {
            auto toggling = api->reopenTakesAssignee(conversationId, myAgentId);
            madeAssignee = co_await toggling;
        } else {
            auto toggling = api->toggleStatus(conversationId, status);
            co_await toggling;
        }
    } catch (const std::exception &error) {
        context.failed(withServerReason(statusText("Falha ao mudar status"), error));
        co_return;
    }
    context.succeeded(
        madeAssignee ? statusText("Status: %1. O servidor atribuiu a conversa a você.").arg(label)
                     : statusText("Status: ") + label);
}

QCoro::Task<> resolveOrReopen(Navigator *navigator, ChatwootApi *api, qint64 conversationId,
                              QObject *screen, qint64 myAgentId) {
    const ChatActionContext context(navigator, api, conversationId, screen);
    if (!context.alive())
        co_return;
    // Read now, not taken from the lists: with the live connection down they may be behind,
    // and the key would do the opposite of what the agent sees.
    QString current;
    try {
        auto reading = api->conversation(conversationId);
        current = (co_await reading).value(QStringLiteral("status")).toString();
    } catch (const std::exception &error) {
        context.failed(withServerReason(statusText("Falha ao mudar status"), error));
        co_return;
    }
    if (!context.alive())
        co_return;
    // A snoozed conversation counts as closed, so the key opens it; "open" and "pending" both turn
    // into "resolved".
    const bool closed = current == QLatin1String("resolved") || current == QLatin1String("snoozed");
    auto setting =
        setStatus(navigator, context.api(), conversationId,
                  closed ? QStringLiteral("open") : QStringLiteral("resolved"), screen, myAgentId);
    co_await setting;
}

} // namespace ChatActions

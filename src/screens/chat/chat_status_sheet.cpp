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

QString tr(const char *text) {
    return QCoreApplication::translate("ChatActions", text);
}

struct StatusOption {
    QString label;
    QString status;
    QString icon;
    QColor color;
};

QList<StatusOption> statusOptions() {
    return {
        {tr("Ativa (aberta)"), QStringLiteral("open"), QStringLiteral("inbox"), Theme::primary},
        {tr("Pendente"), QStringLiteral("pending"), QStringLiteral("hourglass_empty"),
         Theme::pendingAmber},
        {tr("Resolvida"), QStringLiteral("resolved"), QStringLiteral("check_circle"),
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
    auto *sheet = new ChoiceSheet(tr("Mudar status da conversa"));
    QWidget *first = nullptr;
    for (int index = 0; index < options.size(); ++index) {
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
    if (!ok || index < 0 || index >= options.size() || !context.alive())
        co_return Outcome::Nothing;

    const StatusOption chosen = options[index];
    const bool reopening = chosen.status == QLatin1String("open") && myAgentId > 0;
    bool madeAssignee = false;
    try {
        if (reopening) {
            auto toggling = context.api()->reopenTakesAssignee(conversationId, myAgentId);
            madeAssignee = co_await toggling;
        } else {
            auto toggling = context.api()->toggleStatus(conversationId, chosen.status);
            co_await toggling;
        }
    } catch (const std::exception &error) {
        context.failed(withServerReason(tr("Falha ao mudar status"), error));
        co_return Outcome::Nothing;
    }
    context.succeeded(
        madeAssignee ? tr("Status: %1. O servidor atribuiu a conversa a você.").arg(chosen.label)
                     : tr("Status: ") + chosen.label);
    co_return Outcome::Nothing;
}

} // namespace ChatActions

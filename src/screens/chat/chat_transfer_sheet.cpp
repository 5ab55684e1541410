/*
 * Moves a conversation to a queue, an agent or both, through one or two sheets. transfer() loads
 * the teams and the assignable agents and shows choose(); picking an agent goes straight to
 * assignTo(), while picking a queue opens chooseInQueue() first. Each sheet builds its rows
 * alongside a list of targets, and the chosen row's index leads back to its target. Since each
 * wait may outlast the screen, the context is checked again before the flow goes on.
 */
#include "chat_transfer_sheet.h"
#include "screens/common/failure_text.h"

#include "chat_action_context.h"
#include "chat_actions.h"
#include "screens/common/agent_labels.h"
#include "screens/common/chat_agent_avatar.h"
#include "screens/common/chat_choice_row.h"
#include "screens/common/choice_sheet.h"
#include "services/chatwoot_api.h"
#include "theme.h"
#include "ui/icons.h"
#include "ui/navigator.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>

#include <algorithm>

namespace {

// These are free functions without a tr() of their own, so the strings are looked up in the
// "ChatActions" translation context.
QString transferText(const char *text) {
    return QCoreApplication::translate("ChatActions", text);
}

QString nameOf(const QJsonObject &object) {
    return object.value(QLatin1String("name")).toString();
}

// A missing or non-integer id gives 0, which a ChatTransferTarget reads as "not given".
qint64 idOf(const QJsonObject &object) {
    return object.value(QLatin1String("id")).toInteger();
}

// Shared by both sheets. The dot's state and the subtitle's colour follow isOnline(), while the
// subtitle's words come from the full status, so a busy agent keeps its own wording in grey.
ChatChoiceRow *agentRow(const QJsonObject &agent) {
    const bool online = ChatTransferSheet::isOnline(agent);
    auto *row = new ChatChoiceRow(
        new ChatAgentAvatar(ChoiceRow::pictureSize, nameOf(agent), online), nameOf(agent));
    row->setSubtitle(
        AgentLabels::presence(agent.value(QLatin1String("availability_status")).toString()),
        online ? Theme::success : Theme::mutedGrey);
    return row;
}

// The queue sheet's heading: the team icon and the queue's name.
QWidget *queueHeading(const QString &teamName) {
    auto *heading = new QWidget;
    auto *layout = new QHBoxLayout(heading);
    layout->setContentsMargins(24, 4, 24, 8);
    layout->setSpacing(12);
    layout->addWidget(new IconLabel(QStringLiteral("groups"), Theme::primary, 24));
    auto *title = new QLabel(transferText("Fila: ") + teamName);
    title->setObjectName(QStringLiteral("sheetTitle"));
    title->setWordWrap(true);
    title->setStyleSheet(QStringLiteral("color: %1;").arg(Theme::darkInk.name()));
    Theme::setFontRole(title, FontRole::Title);
    layout->addWidget(title, 1);
    return heading;
}

QWidget *divider() {
    auto *line = new QWidget;
    line->setFixedHeight(1);
    line->setAttribute(Qt::WA_StyledBackground);
    line->setStyleSheet(QStringLiteral("background: %1;").arg(Theme::borderLavender.name()));
    return line;
}

// Opens the sheet, focuses its first row, and answers the chosen target by index.
QCoro::Task<std::optional<ChatTransferTarget>> openSheet(ChoiceSheet *sheet, Navigator *navigator,
                                                         QWidget *first,
                                                         QList<ChatTransferTarget> targets,
                                                         qreal maxHeight) {
    // The task is kept rather than awaited at once: it starts running on the call, so the sheet is
    // opening when the first row takes the focus. Awaiting here would put the focus off until the
    // sheet had closed.
    auto pending = sheet->open(navigator, maxHeight);
    if (first)
        first->setFocus(Qt::PopupFocusReason);
    const QVariant result = co_await pending;
    bool ok = false;
    // A dismissed sheet gives a result that is no number, so ok stays false and nothing is
    // answered. With two teams and three agents the targets run from 0 to 4, and index 3 is the
    // second agent.
    const int index = result.toInt(&ok);
    if (!ok || index < 0 || index >= targets.size())
        co_return std::nullopt;
    co_return targets[index];
}

} // namespace

namespace ChatTransferSheet {

bool isOnline(const QJsonObject &agent) {
    return agent.value(QLatin1String("availability_status")).toString() == u"online";
}

QList<QJsonObject> onlineFirst(QList<QJsonObject> agents) {
    // The stable sort keeps the given order within each group: offline A, online B, busy C, online
    // D become B, D, A, C. The comparison is false for two agents of the same group, as a sort
    // requires.
    std::stable_sort(agents.begin(), agents.end(), [](const QJsonObject &a, const QJsonObject &b) {
        return isOnline(a) && !isOnline(b);
    });
    return agents;
}

QCoro::Task<std::optional<ChatTransferTarget>>
choose(Navigator *navigator, const QList<QJsonObject> &teams, const QList<QJsonObject> &agents) {
    // Rows and targets grow in step: a row's index is the list's size just before its target is
    // appended. Adding a row without a target, or swapping the two calls, would make later rows
    // answer the wrong one.
    QList<ChatTransferTarget> targets;
    QWidget *first = nullptr;
    auto *sheet = new ChoiceSheet(transferText("Transferir conversa"));
    if (!teams.isEmpty())
        sheet->addCaption(transferText("FILAS"));
    for (const QJsonObject &team : teams) {
        auto *row =
            new ChatChoiceRow(ChatChoiceRow::iconOnDisc(QStringLiteral("groups"), Theme::primary,
                                                        Theme::softLavender),
                              nameOf(team));
        row->setTitleSemiBold(true);
        row->setSubtitle(transferText("Toque para ver agentes da fila"), Theme::mutedGrey);
        row->setTrailing(ChatChoiceRow::Trailing::Chevron);
        addChatChoice(sheet, navigator, row, int(targets.size()));
        // An agent id of 0 is what tells transfer() to open the queue's own sheet next.
        targets.append({nameOf(team), idOf(team), 0});
        first = first ? first : row;
    }
    sheet->addCaption(transferText("AGENTES"));
    for (const QJsonObject &agent : agents) {
        ChatChoiceRow *row = agentRow(agent);
        addChatChoice(sheet, navigator, row, int(targets.size()));
        // With team id 0, assignTo() leaves the conversation's queue untouched.
        targets.append({nameOf(agent), 0, idOf(agent)});
        first = first ? first : row;
    }
    auto pending = openSheet(sheet, navigator, first, targets, 0.7);
    const std::optional<ChatTransferTarget> chosen = co_await pending;
    co_return chosen;
}

// Each target here carries the team id, so choosing member 12 of queue 7 sets both, and choosing
// the first row gives agent id 0 and sets the queue alone. The name is the member's or the
// queue's, as it is shown in the success message.
QCoro::Task<std::optional<ChatTransferTarget>> chooseInQueue(Navigator *navigator, qint64 teamId,
                                                             const QString &teamName,
                                                             const QList<QJsonObject> &members) {
    QList<ChatTransferTarget> targets;
    auto *sheet = new ChoiceSheet(QString());
    // The heading is an ordinary row, so the sheet's accessible name has to be set separately.
    sheet->setAccessibleName(transferText("Fila: ") + teamName);
    sheet->addRow(queueHeading(teamName));
    auto *queueOnly = new ChatChoiceRow(
        ChatChoiceRow::iconOnDisc(QStringLiteral("login"), Theme::primary, Theme::softLavender),
        transferText("Transferir só para a fila"));
    queueOnly->setSubtitle(transferText("Sem agente específico"), Theme::mutedGrey);
    addChatChoice(sheet, navigator, queueOnly, int(targets.size()));
    targets.append({teamName, teamId, 0});
    if (!members.isEmpty())
        sheet->addRow(divider());
    for (const QJsonObject &member : members) {
        ChatChoiceRow *row = agentRow(member);
        addChatChoice(sheet, navigator, row, int(targets.size()));
        targets.append({nameOf(member), teamId, idOf(member)});
    }
    auto pending = openSheet(sheet, navigator, queueOnly, targets, 0.9);
    const std::optional<ChatTransferTarget> chosen = co_await pending;
    co_return chosen;
}

} // namespace ChatTransferSheet

namespace ChatActions {

namespace {

// The queue first, then the agent: when the queue cannot be set the agent is left as it was.
QCoro::Task<> assignTo(ChatActionContext context, ChatTransferTarget target) {
    try {
        // An id of 0 skips its request. transfer() checks alive() just before calling, with no
        // wait in between.
        if (target.teamId > 0) {
            auto pending = context.api()->assignTeam(context.conversationId(), target.teamId);
            co_await pending;
        }
        // The request above may have suspended for a while, so the client is looked up and checked
        // again before it is used.
        if (target.agentId > 0 && context.api()) {
            auto pending = context.api()->assign(context.conversationId(), target.agentId);
            co_await pending;
        }
    } catch (const std::exception &error) {
        context.failed(withServerReason(transferText("Falha ao transferir"), error));
        co_return;
    }
    context.succeeded(transferText("Transferido para ") + target.name);
}

} // namespace

// Answers Outcome::Nothing on every path; failure and success are told to the user through the
// context instead. The api must not be null, as it is used directly for the first two requests.
QCoro::Task<Outcome> transfer(Navigator *navigator, ChatwootApi *api, qint64 conversationId,
                              QObject *screen) {
    const ChatActionContext context(navigator, api, conversationId, screen);
    QList<QJsonObject> teams;
    QList<QJsonObject> agents;
    try {
        auto teamsPending = api->teams();
        // Only agents who see the conversation's inbox: anyone else would hold a conversation
        // they can neither list nor hear of.
        auto agentsPending = api->assignableAgentsFor(conversationId);
        // Both requests are made before either is awaited. If one fails, no sheet opens, since the
        // first sheet needs both lists.
        teams = co_await teamsPending;
        agents = co_await agentsPending;
    } catch (const std::exception &) {
        context.failed(transferText("Não foi possível carregar filas/agentes"));
        co_return Outcome::Nothing;
    }
    if (!context.canShowSheets())
        co_return Outcome::Nothing;

    // choose() takes its lists by reference, so the sorted one is a local that lives in this
    // coroutine until the sheet has answered.
    const QList<QJsonObject> sorted = ChatTransferSheet::onlineFirst(agents);
    auto choosing = ChatTransferSheet::choose(context.navigator(), teams, sorted);
    std::optional<ChatTransferTarget> target = co_await choosing;
    if (!target || !context.alive())
        co_return Outcome::Nothing;

    // A queue was chosen, such as {name, 7, 0}; an agent skips this block and is assigned
    // directly.
    if (target->agentId <= 0) {
        QList<QJsonObject> members;
        try {
            auto membersPending = context.api()->teamMembers(target->teamId);
            members = co_await membersPending;
        } catch (const std::exception &) {
            // The queue itself can still be chosen.
        }
        // Keeps only members who are also assignable to this conversation: members 3, 5, 9 against
        // agents 5, 9, 12 leave 5 and 9. If loading failed the list is empty and the sheet offers
        // the queue alone.
        members.removeIf([&agents](const QJsonObject &member) {
            return std::none_of(agents.begin(), agents.end(), [&member](const QJsonObject &agent) {
                return agent.value(QLatin1String("id")) == member.value(QLatin1String("id"));
            });
        });
        if (!context.canShowSheets())
            co_return Outcome::Nothing;
        auto inQueue = ChatTransferSheet::chooseInQueue(context.navigator(), target->teamId,
                                                        target->name, members);
        // The sheet was given a reference to target->name, so target may be replaced only once the
        // answer is in.
        target = co_await inQueue;
        if (!target || !context.alive())
            co_return Outcome::Nothing;
    }

    auto assigning = assignTo(context, *target);
    co_await assigning;
    co_return Outcome::Nothing;
}

} // namespace ChatActions

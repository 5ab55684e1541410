/*
 * Lets the agent put a conversation aside until a chosen moment, offering fixed times and a custom
 * one, then sends that moment to the server. The action awaits the sheet, which for a custom time
 * awaits a date picker and then a time picker; an empty result at any of these steps ends the
 * action without a request. The chat may close during a wait, so the action checks its context
 * again before it calls the server.
 */
#include "chat_snooze_sheet.h"
#include "screens/common/failure_text.h"

#include "chat_action_context.h"
#include "chat_actions.h"
#include "screens/common/chat_choice_row.h"
#include "screens/common/chat_when_picker.h"
#include "screens/common/choice_sheet.h"
#include "screens/common/snooze_options.h"
#include "services/chatwoot_api.h"
#include "theme.h"
#include "ui/navigator.h"

#include <QCoreApplication>

namespace {

// Looks texts up under the "ChatActions" context, which a free function has to name itself, having
// no QObject class to supply it.
QString tr(const char *text) {
    return QCoreApplication::translate("ChatActions", text);
}

// The custom choice's value: past every index of the fixed options.
constexpr int customChoice = 1000;

// Matched to the fixed options by position, so a reordering there needs the same here; an option
// past the fourth gets "schedule".
const QStringList optionIcons{QStringLiteral("schedule"), QStringLiteral("schedule"),
                              QStringLiteral("wb_sunny"), QStringLiteral("next_week")};

// Date picker from today to a year ahead, starting an hour from now; then the time of day.
QCoro::Task<std::optional<QDateTime>> pickCustom(QPointer<Navigator> navigator) {
    // Both pickers start from the same moment, so they agree across midnight: at 23:30 the date
    // opens on tomorrow and the time on 00:30.
    const QDateTime now = QDateTime::currentDateTime();
    const QDateTime inAnHour = now.addSecs(3600);
    auto datePending =
        ChatWhenPicker::pickDate(navigator, inAnHour.date(), now.date(), now.addDays(365).date());
    const std::optional<QDate> date = co_await datePending;
    // The navigator may have gone while the date picker was open, and the time picker needs it.
    if (!date || !navigator)
        co_return std::nullopt;
    const QTime initialTime(inAnHour.time().hour(), inAnHour.time().minute());
    auto timePending = ChatWhenPicker::pickTime(navigator, initialTime);
    const std::optional<QTime> time = co_await timePending;
    if (!time)
        co_return std::nullopt;
    // A moment already past is sent as chosen: the server wakes the conversation at once.
    co_return QDateTime(*date, QTime(time->hour(), time->minute()), Qt::LocalTime);
}

} // namespace

namespace ChatSnoozeSheet {

QCoro::Task<std::optional<QDateTime>> choose(Navigator *navigator, QDateTime now) {
    const QList<SnoozeOption> options = SnoozeOptions::at(now);
    auto *sheet = new ChoiceSheet(tr("Adiar conversa (retorna automático)"));
    ChatChoiceRow *first = nullptr;
    for (int index = 0; index < options.size(); ++index) {
        const QString icon = optionIcons.value(index, QStringLiteral("schedule"));
        auto *row =
            new ChatChoiceRow(ChatChoiceRow::iconOnDisc(icon, Theme::primary, Theme::softLavender),
                              options[index].label);
        row->setSubtitle(tr("volta ") + ChatActions::_fmtWhen(options[index].until, now),
                         Theme::mutedGrey);
        addChatChoice(sheet, navigator, row, index);
        if (index == 0)
            first = row;
    }
    auto *custom = new ChatChoiceRow(
        ChatChoiceRow::iconOnDisc(QStringLiteral("event"), Theme::primary, Theme::softLavender),
        tr("Escolher data/hora"));
    addChatChoice(sheet, navigator, custom, customChoice);

    QPointer<Navigator> guard(navigator);
    auto pending = sheet->open(navigator);
    first->setFocus(Qt::PopupFocusReason);
    const QVariant result = co_await pending;
    bool ok = false;
    // The result is the value given to the chosen row; one that doesn't convert to an integer
    // counts as no choice.
    const int index = result.toInt(&ok);
    if (!ok || !guard)
        co_return std::nullopt;
    // Tested before the range check below, which would reject 1000 as past the options.
    if (index == customChoice) {
        auto picking = pickCustom(guard);
        const std::optional<QDateTime> picked = co_await picking;
        co_return picked;
    }
    if (index < 0 || index >= options.size())
        co_return std::nullopt;
    co_return options[index].until;
}

} // namespace ChatSnoozeSheet

namespace ChatActions {

// Compares calendar days in local time, not elapsed hours. With now at 10 March 22:00, 11 March
// 08:00 gives "amanhã 08:00", though only ten hours away, and 13 March 08:00 gives "13/03 08:00".
QString _fmtWhen(const QDateTime &when, const QDateTime &now) {
    const QDateTime local = when.toLocalTime();
    const QDate today = now.toLocalTime().date();
    const QString hm = local.toString(QStringLiteral("HH:mm"));
    if (local.date() == today)
        return tr("hoje ") + hm;
    // Tomorrow is the next calendar day, also across a daylight-saving change when 24 hours
    // from now may already be the day after.
    if (local.date() == today.addDays(1))
        return tr("amanhã ") + hm;
    return local.toString(QStringLiteral("dd/MM ")) + hm;
}

QCoro::Task<Outcome> snooze(Navigator *navigator, ChatwootApi *api, qint64 conversationId,
                            QObject *screen) {
    const ChatActionContext context(navigator, api, conversationId, screen);
    if (!context.canShowSheets())
        co_return Outcome::Nothing;
    const QDateTime now = QDateTime::currentDateTime();
    auto choosing = ChatSnoozeSheet::choose(navigator, now);
    const std::optional<QDateTime> until = co_await choosing;
    // Covers both a dismissed sheet and a chat that went away while it was open.
    if (!until || !context.alive())
        co_return Outcome::Nothing;

    try {
        auto pending = context.api()->snooze(conversationId, *until);
        co_await pending;
    } catch (const std::exception &error) {
        context.failed(withServerReason(tr("Falha ao adiar"), error));
        co_return Outcome::Nothing;
    }
    // The clock is read again because midnight may have passed since the sheet opened: a return
    // that the sheet called "amanhã" is then "hoje".
    context.succeeded(tr("Adiada — volta ") + _fmtWhen(*until, QDateTime::currentDateTime()));
    co_return context.alive() ? Outcome::CloseChat : Outcome::Nothing;
}

} // namespace ChatActions

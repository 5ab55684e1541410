#pragma once

#include <QCoroTask>
#include <QDateTime>
#include <QString>

class ChatwootApi;
class Navigator;
class QObject;

// What the agent does to the open conversation from the chat's menu. Each action shows its
// sheets on `navigator`, makes its requests through `api` and reports in a toast. `screen` is
// the chat screen: once it is gone, an action stops where it is, opens no further sheet and
// shows no toast.
namespace ChatActions {

// What the chat must do once an action ends.
enum class Outcome {
    Nothing,
    // The conversation was snoozed: the chat closes and the agent is back where it came from.
    CloseChat,
};

// The conversation's labels as a checklist of the account's labels, saved with the button.
QCoro::Task<Outcome> labels(Navigator *navigator, ChatwootApi *api, qint64 conversationId,
                            QObject *screen);
// Snooze until a fixed time or one chosen in date and time pickers.
QCoro::Task<Outcome> snooze(Navigator *navigator, ChatwootApi *api, qint64 conversationId,
                            QObject *screen);
// Transfer to a team's queue, to an agent, or to one agent of a queue.
QCoro::Task<Outcome> transfer(Navigator *navigator, ChatwootApi *api, qint64 conversationId,
                              QObject *screen);
// Open, pending or resolved. Reopening tells the agent (`myAgentId`, 0 when unknown) when the
// server made them the assignee on the way.
QCoro::Task<Outcome> status(Navigator *navigator, ChatwootApi *api, qint64 conversationId,
                            QObject *screen, qint64 myAgentId = 0);
// The request the status sheet makes for `status` ("open", "pending", "resolved"), with its
// toast; for one-click resolving and reopening.
QCoro::Task<> setStatus(Navigator *navigator, ChatwootApi *api, qint64 conversationId,
                        QString status, QObject *screen, qint64 myAgentId = 0);
// Resolves an open or pending conversation and reopens a resolved or snoozed one, as the
// server has it now.
QCoro::Task<> resolveOrReopen(Navigator *navigator, ChatwootApi *api, qint64 conversationId,
                              QObject *screen, qint64 myAgentId = 0);
// Assigns the conversation to the signed-in agent; nothing when the agent's id is unknown
// (0 or less).
QCoro::Task<Outcome> assignToMe(ChatwootApi *api, qint64 conversationId, qint64 myAgentId,
                                QObject *screen);

// When a snoozed conversation comes back, as the agent reads it in local time: "hoje 15:20",
// "amanhã 09:00" or "21/05 09:00".
QString _fmtWhen(const QDateTime &when, const QDateTime &now);

} // namespace ChatActions

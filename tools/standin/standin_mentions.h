#pragma once

#include <QJsonObject>
#include <QList>

class StandinData;
struct StandinAccount;

// Mentions in private notes, as the server reads them: "[@Ana](mention://user/7/Ana)" names an
// agent, "mention://team/2/..." every member of a team. Only notes mention; ids that are no
// agent of the account are ignored. The content is stored as written.
namespace StandinMentions {

// The agents a message mentions, each once, in the order written.
QList<qint64> mentionedAgents(const StandinAccount &account, const QJsonObject &message);

// Notifies the mentioned agents of a stored note. The stand-in serves one agent (`signedIn`):
// when that agent is among them, a "conversation_mention" notification is kept and, as to the
// mentioned agent only, "conversation.mentioned" goes out on the cable.
void notify(StandinData &data, StandinAccount &account, qint64 conversationId,
            const QJsonObject &message, qint64 signedIn);

} // namespace StandinMentions

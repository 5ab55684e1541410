#pragma once

#include <QString>

// What the agent typed in a conversation and did not send yet, one small file per server,
// account and conversation under the app's data folder, readable by the user only. Drafts are
// kept apart from the settings and never beside a token. Files are replaced whole, so a crash
// leaves the previous draft or the new one, never half of one.
namespace DraftStore {

struct Key {
    QString serverId;
    qint64 accountId = 0;
    qint64 conversationId = 0;

    bool isValid() const { return !serverId.isEmpty() && accountId > 0 && conversationId > 0; }
};

// The folder drafts live in: "drafts" in the app's data folder unless set (tests).
QString folder();
void setFolder(const QString &folder);

// The draft of the conversation; empty when there is none or it cannot be read.
QString load(const Key &key);
// Keeps the text as the conversation's draft; an empty text removes it. False when the disk
// refused.
bool save(const Key &key, const QString &text);
// Forgets every draft of the server (it was removed).
void removeServer(const QString &serverId);

} // namespace DraftStore

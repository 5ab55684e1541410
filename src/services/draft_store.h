#pragma once

#include <QString>
#include <QStringList>

// What the agent typed in a conversation and did not send yet, whether it is a private note,
// and the files staged to go with it, one small file per server, account and conversation under the
// app's data folder, readable by the user only. Drafts are kept apart from the settings and never
// beside a token. Files are replaced whole, so a crash leaves the previous draft or the new one,
// never half of one.
//
// A draft is a versioned JSON object; the plain text files of the first version still load,
// as replies (they never held a note), and give way to the new file at the next write.
namespace DraftStore {

struct Draft {
    QString text;
    // A private note, not a reply to the customer.
    bool note = false;
    // Files staged to go with it (pasted or dropped), by path.
    QStringList files = {};

    bool isEmpty() const { return text.isEmpty() && files.isEmpty(); }

    bool operator==(const Draft &) const = default;
};

struct Key {
    QString serverId;
    qint64 accountId = 0;
    qint64 conversationId = 0;

    bool isValid() const { return !serverId.isEmpty() && accountId > 0 && conversationId > 0; }
};

// The folder drafts live in: "drafts" in the app's data folder unless set (tests).
QString folder();
void setFolder(const QString &folder);

// The draft of the conversation; an empty reply when there is none or it cannot be read.
Draft load(const Key &key);
// Keeps the draft as the conversation's; an empty one removes it. False when the disk
// refused.
bool save(const Key &key, const Draft &draft);
// Forgets every draft of the server (it was removed).
void removeServer(const QString &serverId);

} // namespace DraftStore

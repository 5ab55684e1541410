#pragma once

#include <QList>

// The scripted exchanges the demo conversations are made of. In the texts, "{nome}" stands
// for the contact's first name.
namespace StandinDemoData {

enum class LineKind {
    Incoming,
    Outgoing,
    PrivateNote,
    FailedOutgoing, // an outgoing message the channel refused
    IncomingImage,
    IncomingReceipt, // a portrait screenshot
    IncomingAudio,
    IncomingFile,
    OutgoingImage,
    OutgoingFile,
};

struct ThreadLine {
    LineKind kind;
    const char *text; // the message text, or an attachment's caption ("" for none)
};

using Thread = QList<ThreadLine>;

const QList<Thread> &threads(qint64 accountId);

} // namespace StandinDemoData

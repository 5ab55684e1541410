#pragma once

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QStringList>

class Outbox;

// Removes the pictures the agent pasted once the outbox is done with them: sent, or discarded
// after a refusal. One per outbox, living as long as it does, so a send outlives the chat
// that handed it over.
class PastedImagesJanitor : public QObject {
    Q_OBJECT
public:
    // Watches those of `paths` that are pasted pictures, just handed to `outbox`.
    static void watch(Outbox *outbox, const QStringList &paths);

private:
    explicit PastedImagesJanitor(Outbox *outbox);
    void sweep();

    QPointer<Outbox> m_outbox;
    QSet<QString> m_watched;
    int m_retries = 0; // sweeps again for files that could not be removed yet
};

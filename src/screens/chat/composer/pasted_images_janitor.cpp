/*
 * Deletes watched pictures once no outbox entry names them. watch() adds paths to the outbox's one
 * janitor, and sweep() compares them with the entries at each change of the outbox, using a timer
 * to retry files that could not be deleted.
 */
#include "pasted_images_janitor.h"

#include "pasted_images.h"
#include "session/outbox.h"

#include <QFileInfo>
#include <QTimer>

namespace {

// 20 retries of 500 ms: about ten seconds.
constexpr int maxRetries = 20;
constexpr std::chrono::milliseconds retryDelay{500};

} // namespace

PastedImagesJanitor::PastedImagesJanitor(Outbox *outbox)
    : QObject(outbox)
    , m_outbox(outbox) {
    connect(outbox, &Outbox::changed, this, &PastedImagesJanitor::sweep);
}

// The entries must already be in the outbox: the sweep at the end deletes any watched picture that
// no entry names.
void PastedImagesJanitor::watch(Outbox *outbox, const QStringList &paths) {
    if (!outbox)
        return;
    auto *janitor = outbox->findChild<PastedImagesJanitor *>(QString(), Qt::FindDirectChildrenOnly);
    if (!janitor)
        janitor = new PastedImagesJanitor(outbox);
    for (const QString &path : paths)
        if (PastedImages::isPasted(path))
            janitor->m_watched.insert(QFileInfo(path).absoluteFilePath());
    janitor->sweep();
}

void PastedImagesJanitor::sweep() {
    if (!m_outbox || m_watched.isEmpty())
        return;
    QSet<QString> waiting;
    for (const OutboxEntry &entry : m_outbox->entries())
        for (const QString &path : entry.filePaths())
            waiting.insert(QFileInfo(path).absoluteFilePath());
    bool held = false;
    for (auto it = m_watched.begin(); it != m_watched.end();) {
        if (waiting.contains(*it)) {
            ++it;
            continue;
        }
        if (!PastedImages::discard(*it)) {
            // Still open by the upload that just ended: it is let go a moment later.
            held = true;
            ++it;
            continue;
        }
        it = m_watched.erase(it);
    }
    // Once the retries are used up, the files stay watched and the next outbox change tries them
    // again. The count restarts only after a sweep that leaves none held.
    if (held && m_retries < maxRetries) {
        ++m_retries;
        QTimer::singleShot(retryDelay, this, &PastedImagesJanitor::sweep);
    } else if (!held) {
        m_retries = 0;
    }
}

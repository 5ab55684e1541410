#include "pasted_images_janitor.h"

#include "pasted_images.h"
#include "session/outbox.h"

#include <QFileInfo>

PastedImagesJanitor::PastedImagesJanitor(Outbox *outbox)
    : QObject(outbox)
    , m_outbox(outbox) {
    connect(outbox, &Outbox::changed, this, &PastedImagesJanitor::sweep);
}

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
    for (auto it = m_watched.begin(); it != m_watched.end();) {
        if (waiting.contains(*it)) {
            ++it;
            continue;
        }
        PastedImages::discard(*it);
        it = m_watched.erase(it);
    }
}

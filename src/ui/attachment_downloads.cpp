/*
 * Runs file downloads and reports their progress and endings through signals and toasts. open()
 * and saveAs() both create a FileDownload and hand it to track(), which keeps it in two tables
 * keyed by URL until it finishes. The finished handler clears those entries, announces the result
 * and passes a file meant for opening to openSaved(). There is one entry per URL: open() leaves a
 * running download alone, while saveAs() replaces it.
 */
#include "attachment_downloads.h"

#include "services/file_download.h"
#include "services/untrusted_file.h"
#include "ui/application_scoped.h"
#include "ui/toast.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QPointer>
#include <QPushButton>
#include <QStandardPaths>

namespace {

QString systemSaveDialog(QWidget *parent, const QString &suggested) {
    return QFileDialog::getSaveFileName(
        parent, QCoreApplication::translate("AttachmentDownloads", "Salvar como…"), suggested);
}

} // namespace

AttachmentDownloads::AttachmentDownloads(QObject *parent)
    : QObject(parent)
    , m_network(new QNetworkAccessManager(this))
    , m_chooser(systemSaveDialog)
    , m_marker(FileDownload::systemMarker()) {
    // Its own cookie jar stays empty: nothing the chat session set travels with a file.
}

AttachmentDownloads::~AttachmentDownloads() {
    // Unfinished downloads remove their partial files.
    for (FileDownload *download : std::as_const(m_running)) {
        // Disconnected first, so that no ending reaches the handler in track(), which would change
        // m_running during this loop. Deleting here also comes before QObject deletes the
        // children, so m_network still exists.
        download->disconnect(this);
        delete download;
    }
}

AttachmentDownloads *AttachmentDownloads::shared() {
    // The initialiser runs once, on the first call. The object goes with the application, so the
    // pointer must not be used after that.
    static AttachmentDownloads *downloads = [] {
        auto *created = new AttachmentDownloads();
        deleteBeforeApplicationEnds(created);
        return created;
    }();
    return downloads;
}

QString AttachmentDownloads::folder() const {
    if (!m_folder.isEmpty())
        return m_folder;
    const QString downloads = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    return downloads.isEmpty() ? QDir::homePath() : downloads;
}

void AttachmentDownloads::setFolder(const QString &folder) {
    m_folder = folder;
}

void AttachmentDownloads::setPathChooser(PathChooser chooser) {
    // An empty function brings back the system dialog, so saveAs() can call m_chooser without a
    // check.
    m_chooser = chooser ? std::move(chooser) : PathChooser(systemSaveDialog);
}

void AttachmentDownloads::setMarker(std::shared_ptr<DownloadMarker> marker) {
    m_marker = std::move(marker);
}

void AttachmentDownloads::open(QWidget *from, const QUrl &url, const QString &name,
                               const QUrl &referrer) {
    // A second request is dropped whole, with its name and window: the ending follows the first
    // one.
    if (m_running.contains(url))
        return;
    track(FileDownload::intoFolder(m_network, url, folder(), name, {referrer, m_marker}, this),
          from, true);
}

void AttachmentDownloads::saveAs(QWidget *parent, const QUrl &url, const QString &name,
                                 const QUrl &referrer) {
    const QString path = m_chooser(parent, QDir(folder()).filePath(UntrustedFile(name).name()));
    if (path.isEmpty())
        return;
    // Looked up after the dialog, since a download can start or end while it is open.
    // Disconnecting before cancel() keeps the old ending from removing the entries that track() is
    // about to write for the new download; as that handler no longer runs, the deletion is done
    // here.
    if (FileDownload *running = m_running.value(url)) {
        running->disconnect(this);
        running->cancel();
        running->deleteLater();
    }
    track(FileDownload::toPath(m_network, url, path, {referrer, m_marker}, this), parent, false);
}

qreal AttachmentDownloads::progress(const QUrl &url) const {
    // -1 rather than 0 for an unknown URL, because 0 means started or of unknown size.
    return m_progress.value(url, -1);
}

void AttachmentDownloads::track(FileDownload *download, QWidget *from, bool openWhenSaved) {
    const QUrl url = download->url();
    m_running.insert(url, download);
    m_progress.insert(url, 0);
    emit progressChanged(url.toString(), 0);
    connect(download, &FileDownload::progressed, this, [this, url](qint64 received, qint64 total) {
        // A total of zero or less means the size is not known, and the share stays 0. The cast
        // avoids integer division: 512 of 2048 gives 0.25.
        const qreal share = total > 0 ? qreal(received) / total : 0;
        m_progress.insert(url, share);
        emit progressChanged(url.toString(), share);
    });
    // The window is held by a QPointer because it may close before the download ends; the pointer
    // is then null.
    connect(download, &FileDownload::finished, this,
            [this, download, url, from = QPointer<QWidget>(from),
             openWhenSaved](FileDownload::Outcome outcome) {
                // Cleared before any signal, so a slot that asks progress() gets -1 and may start
                // the same URL again.
                m_running.remove(url);
                m_progress.remove(url);
                // Deferred, because this runs inside the download's own signal and failure() and
                // savedPath() are still read below.
                download->deleteLater();
                emit progressChanged(url.toString(), -1);
                // A cancelled download only reports the progress of -1: no toast, and neither
                // saved nor failed.
                if (outcome == FileDownload::Outcome::Cancelled)
                    return;
                if (outcome == FileDownload::Outcome::Failed) {
                    Toast::failure(from, download->failure());
                    emit failed(url.toString(), download->failure());
                    return;
                }
                const QString path = download->savedPath();
                emit saved(url.toString(), path);
                if (openWhenSaved)
                    openSaved(from, path);
                else
                    Toast::success(from, tr("%1 salvo").arg(QFileInfo(path).fileName()));
            });
}

// Gives a saved file to the system's application for it, unless the system would run it.
void AttachmentDownloads::openSaved(const QWidget *from, const QString &path) {
    const QFileInfo file(path);
    const QString where = QDir::toNativeSeparators(file.absolutePath());
    // Checked before anything is handed to the system. A refused file stays on disk, and its toast
    // lasts twice as long to leave time for the button.
    if (!UntrustedFile::mayOpen(path)) {
        Toast *toast = Toast::failure(from, tr("Arquivo executável: salvo, não aberto"),
                                      Toast::defaultDuration * 2);
        if (toast)
            connect(toast->addAction(tr("Mostrar na pasta")), &QPushButton::clicked, toast,
                    [folder = file.absolutePath()] {
                        // Opens the folder that holds the file, not the file itself.
                        QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
                    });
    } else if (QDesktopServices::openUrl(QUrl::fromLocalFile(path))) {
        // The system accepted the request; whether the application then managed to show the file
        // is not known here.
        Toast::success(from, tr("%1 salvo em %2").arg(file.fileName(), where));
    } else {
        Toast::failure(
            from,
            tr("Nenhum aplicativo abre %1. O arquivo está em %2.").arg(file.fileName(), where));
    }
}

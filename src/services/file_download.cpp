/*
 * Fetches one web address into a file and reports a single outcome through finished(). A factory
 * picks the target: a temporary file later renamed to a free name in a folder, or a QSaveFile that
 * replaces a chosen path. start() opens the file and sends the request, write() copies bytes as
 * they arrive, and complete() checks the status, writes the rest, places the file and marks it.
 * Success, failure, silence and cancelling all go through end(), where the first outcome wins and
 * the later ones are ignored.
 */
#include "file_download.h"

#include "download_name.h"
#include "platform/download_marker.h"
#include "platform/download_marker_factory.h"
#include "untrusted_file.h"
#include "web_address.h"

#include <QDir>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>
#include <QTemporaryFile>

namespace {

// Enough numbered names for any folder a person keeps.
constexpr int maxNumberedName = 9999;

} // namespace

FileDownload::FileDownload(QNetworkAccessManager *network, const QUrl &url,
                           const Provenance &provenance, QObject *parent)
    : QObject(parent)
    , m_network(network)
    , m_url(url)
    , m_provenance(provenance) {
    // Measures silence, not total time: the timer is restarted whenever data or progress arrives,
    // so a slow download may run as long as it keeps moving.
    m_idle.setSingleShot(true);
    m_idle.setInterval(inactivityDeadline);
    connect(&m_idle, &QTimer::timeout, this,
            [this] { end(Outcome::Failed, tr("O download parou de responder. Tente de novo.")); });
}

FileDownload::~FileDownload() {
    if (m_reply) {
        // abort() emits finished() at once, which would run complete() on an object being
        // destroyed, so the signals are cut first.
        m_reply->disconnect(this);
        m_reply->abort();
        m_reply->deleteLater();
    }
    if (auto *save = qobject_cast<QSaveFile *>(m_file.get()))
        save->cancelWriting();
}

std::shared_ptr<DownloadMarker> FileDownload::systemMarker() {
    // Created at the first call and shared by all later ones.
    static const std::shared_ptr<DownloadMarker> marker = createPlatformDownloadMarker();
    return marker;
}

FileDownload *FileDownload::intoFolder(QNetworkAccessManager *network, const QUrl &url,
                                       const QString &folder, const QString &name,
                                       const Provenance &provenance, QObject *parent) {
    auto *download = new FileDownload(network, url, provenance, parent);
    download->m_folder = folder;
    download->m_name = DownloadName::safe(name);
    QDir().mkpath(folder);
    // The partial file lies in the target folder itself, so giving it its final name is a rename
    // within one volume and not a copy.
    download->start(std::make_unique<QTemporaryFile>(
        QDir(folder).filePath(QStringLiteral(".ruv-download-XXXXXX.part"))));
    return download;
}

FileDownload *FileDownload::toPath(QNetworkAccessManager *network, const QUrl &url,
                                   const QString &path, const Provenance &provenance,
                                   QObject *parent) {
    auto *download = new FileDownload(network, url, provenance, parent);
    // The path is used exactly as given. QSaveFile writes elsewhere until commit(), so a file
    // already at that path stays intact if the download fails.
    download->start(std::make_unique<QSaveFile>(path));
    return download;
}

void FileDownload::start(std::unique_ptr<QFileDevice> file) {
    m_file = std::move(file);
    // Answered later, so a caller connects to finished() before anything can end.
    QTimer::singleShot(0, this, [this] {
        // cancel() may have been called before this first turn of the event loop; then no file is
        // opened and no request is sent.
        if (m_ended)
            return;
        if (!WebAddress::isFetchable(m_url)) {
            end(Outcome::Failed, tr("Este arquivo não tem um endereço válido."));
            return;
        }
        if (!m_network) {
            end(Outcome::Cancelled);
            return;
        }
        if (!m_file->open(QIODevice::WriteOnly)) {
            end(Outcome::Failed, tr("Não foi possível gravar o arquivo nesta pasta."));
            return;
        }
        QNetworkRequest request(m_url);
        // Redirects to a storage host are normal; down to plain http is refused.
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                             QNetworkRequest::NoLessSafeRedirectPolicy);
        // Cookies are neither sent nor stored and cached credentials are not reused, so the
        // request carries nothing from other traffic on the same network manager.
        request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
        request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
        request.setAttribute(QNetworkRequest::AuthenticationReuseAttribute,
                             QNetworkRequest::Manual);
        m_reply = m_network->get(request);
        connect(m_reply, &QNetworkReply::readyRead, this, &FileDownload::write);
        connect(m_reply, &QNetworkReply::downloadProgress, this,
                [this](qint64 received, qint64 total) {
                    m_idle.start();
                    // Listeners get -1 whenever the size is unknown; a reported total of 0 counts
                    // as unknown too.
                    emit progressed(received, total > 0 ? total : -1);
                });
        connect(m_reply, &QNetworkReply::finished, this, &FileDownload::complete);
        m_idle.start();
    });
}

void FileDownload::write() {
    m_idle.start();
    const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // An error page is not the file.
    if (status >= 300)
        return;
    const QByteArray bytes = m_reply->readAll();
    // A short write ends the download here, which clears m_reply. Callers must therefore test
    // m_ended before they go on.
    if (m_file->write(bytes) != bytes.size())
        end(Outcome::Failed, tr("Não foi possível gravar o arquivo. O disco pode estar cheio."));
}

void FileDownload::complete() {
    // Tested before m_reply is touched, because end() sets it to null.
    if (m_ended)
        return;
    const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (m_reply->error() != QNetworkReply::NoError || status >= 300) {
        end(Outcome::Failed, status == 404 || status == 410
                                 ? tr("O arquivo não está mais no servidor.")
                                 : tr("Não foi possível baixar o arquivo. Tente de novo."));
        return;
    }
    // Takes the bytes that came after the last readyRead. This write can fail as well, hence the
    // second test of m_ended.
    write();
    if (m_ended)
        return;
    if (!place()) {
        end(Outcome::Failed, tr("Não foi possível gravar o arquivo nesta pasta."));
        return;
    }
    // A file saved over one that could run keeps that file's permissions unless told.
    UntrustedFile::disarm(m_savedPath);
    // A volume without streams (a FAT memory stick) keeps the file unmarked: it is saved all the
    // same, as browsers do.
    if (m_provenance.marker)
        m_provenance.marker->mark(m_savedPath, m_url, m_provenance.referrer);
    end(Outcome::Saved);
}

// Gives the complete file its name: the chosen path, or the first free numbered name.
bool FileDownload::place() {
    if (auto *save = qobject_cast<QSaveFile *>(m_file.get())) {
        if (!save->commit())
            return false;
        m_savedPath = save->fileName();
        return true;
    }
    // start() is given only these two kinds of file, so what is not a QSaveFile is the temporary
    // one.
    auto *temporary = static_cast<QTemporaryFile *>(m_file.get());
    temporary->close();
    const QDir folder(m_folder);
    // Tries "nota.pdf", then "nota (1).pdf", up to "nota (9999).pdf". A failed rename also moves
    // on to the next number, so a folder that refuses them all ends in false.
    for (int n = 0; n <= maxNumberedName; ++n) {
        const QString candidate = folder.filePath(DownloadName::numbered(m_name, n));
        // rename() never replaces an existing file.
        if (!QFile::exists(candidate) && temporary->rename(candidate)) {
            // Without this the finished file would be deleted together with its QTemporaryFile
            // object.
            temporary->setAutoRemove(false);
            m_savedPath = candidate;
            return true;
        }
    }
    return false;
}

void FileDownload::cancel() {
    end(Outcome::Cancelled);
}

void FileDownload::end(Outcome outcome, const QString &failure) {
    if (m_ended)
        return;
    // Set before abort() and before the signal, so a call that comes back in from either returns
    // at once.
    m_ended = true;
    m_failure = failure;
    m_idle.stop();
    if (m_reply) {
        // Disconnected first, or abort() would call complete() from inside this function.
        m_reply->disconnect(this);
        m_reply->abort();
        m_reply->deleteLater();
        m_reply = nullptr;
    }
    if (outcome != Outcome::Saved) {
        if (auto *save = qobject_cast<QSaveFile *>(m_file.get()))
            save->cancelWriting();
        m_file.reset(); // a temporary file removes itself
    }
    // Comes last, when the reply is released, the failure text is set and an unsaved file is gone,
    // so listeners see the final state.
    emit finished(outcome);
}

#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QUrl>

#include <chrono>
#include <memory>

class DownloadMarker;
class QFileDevice;
class QNetworkAccessManager;
class QNetworkReply;

// One file streamed from the web to the disk. Attachments often live on storage hosts other
// than the chat server, so no token, cookie or other credential ever goes with the request.
// Nothing half-written is left behind: the bytes go to a temporary file that takes its name
// only once complete, and a failure or cancel removes it. A saved file never carries an
// execute permission, and is marked as coming from the web where the system keeps such marks.
class FileDownload : public QObject {
    Q_OBJECT
public:
    enum class Outcome { Saved, Failed, Cancelled };

    // Where a saved file is said to come from: `referrer` is the chat server that offered it.
    // Without a marker nothing is marked.
    struct Provenance {
        QUrl referrer;
        std::shared_ptr<DownloadMarker> marker;
    };

    // Into `folder` under `name` made safe (DownloadName::safe), numbered "(1)", "(2)"… when
    // that name is taken: nothing there is ever replaced.
    static FileDownload *intoFolder(QNetworkAccessManager *network, const QUrl &url,
                                    const QString &folder, const QString &name,
                                    const Provenance &provenance = {}, QObject *parent = nullptr);
    // Exactly at `path`, replacing what is there: the agent chose it in a dialog that asked.
    static FileDownload *toPath(QNetworkAccessManager *network, const QUrl &url,
                                const QString &path, const Provenance &provenance = {},
                                QObject *parent = nullptr);
    ~FileDownload() override;

    // The marker of this system (Windows' Mark of the Web), one for the process; null where
    // the system keeps none.
    static std::shared_ptr<DownloadMarker> systemMarker();

    // The download ends when no byte arrives for this long.
    static constexpr std::chrono::seconds inactivityDeadline{30};

    QUrl url() const { return m_url; }
    // Where the file was saved; empty until the outcome is Saved.
    QString savedPath() const { return m_savedPath; }
    // Why it failed, in words for the agent.
    QString failure() const { return m_failure; }
    // Ends the download as Cancelled, removing what was written; nothing after an outcome.
    void cancel();

signals:
    // `total` is -1 while the size is not known.
    void progressed(qint64 received, qint64 total);
    // Exactly once, on a later turn of the event loop than the call that created it.
    void finished(FileDownload::Outcome outcome);

private:
    FileDownload(QNetworkAccessManager *network, const QUrl &url, const Provenance &provenance,
                 QObject *parent);
    void start(std::unique_ptr<QFileDevice> file);
    void write();
    void complete();
    bool place();
    void end(Outcome outcome, const QString &failure = {});

    QPointer<QNetworkAccessManager> m_network;
    const QUrl m_url;
    const Provenance m_provenance;
    QString m_folder;
    QString m_name;
    std::unique_ptr<QFileDevice> m_file;
    QNetworkReply *m_reply = nullptr;
    QTimer m_idle;
    QString m_savedPath;
    QString m_failure;
    bool m_ended = false;
};

#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

class DownloadMarker;
class FileDownload;
class QNetworkAccessManager;
class QWidget;

// The files the agent opens or saves from messages, for the whole application: a download goes
// on when the chat it started in closes, and one file asked for twice downloads once. Each
// ending shows a toast, in the window the download was asked from while it is open; an opened file
// goes to the Downloads folder under a free name and then to the system's application for it,
// unless it is one that would run (UntrustedFile): that one stays saved, with a way to its folder.
class AttachmentDownloads : public QObject {
    Q_OBJECT
public:
    // Asked for the path to save to, with a suggestion; empty when the agent cancels.
    using PathChooser = std::function<QString(QWidget *parent, const QString &suggested)>;

    explicit AttachmentDownloads(QObject *parent = nullptr);
    ~AttachmentDownloads() override;

    // The downloads of the application, created on first use in the GUI thread.
    static AttachmentDownloads *shared();

    // Where opened files go: the user's Downloads folder unless set.
    QString folder() const;
    void setFolder(const QString &folder);
    // The save dialog; the system's by default.
    void setPathChooser(PathChooser chooser);
    // What marks saved files as coming from the web; the system's by default (tests).
    void setMarker(std::shared_ptr<DownloadMarker> marker);

    // Downloads the file into the folder and opens it with the system's application. The file
    // is marked as offered by the chat server at `referrer`; `from` is where it was asked.
    void open(QWidget *from, const QUrl &url, const QString &name, const QUrl &referrer);
    // Asks where to save the file (`parent` holds the dialog), then downloads it there.
    void saveAs(QWidget *parent, const QUrl &url, const QString &name, const QUrl &referrer);

    // 0 to 1 while the file of this address downloads; negative when it does not.
    qreal progress(const QUrl &url) const;

signals:
    // A download moved on; `progress` is negative once it ended.
    void progressChanged(const QString &url, qreal progress);
    // A download ended with the file at `path`.
    void saved(const QString &url, const QString &path);
    void failed(const QString &url, const QString &reason);

private:
    void track(FileDownload *download, QWidget *from, bool openWhenSaved);
    void openSaved(const QWidget *from, const QString &path);

    QNetworkAccessManager *m_network;
    QString m_folder;
    PathChooser m_chooser;
    std::shared_ptr<DownloadMarker> m_marker;
    QHash<QUrl, FileDownload *> m_running;
    QHash<QUrl, qreal> m_progress;
};

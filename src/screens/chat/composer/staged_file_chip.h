#pragma once

#include <QFrame>

class ComposerIconButton;
class QLabel;

// One file waiting in the tray above the composer: a thumbnail for a picture, an icon with
// the name and size for any other file, and a button that takes it out again.
class StagedFileChip : public QFrame {
    Q_OBJECT
public:
    StagedFileChip(const QString &path, QWidget *parent = nullptr);

    QString path() const { return m_path; }
    bool showsThumbnail() const { return m_thumbnailShown; }
    QString nameText() const;
    QString sizeText() const;
    ComposerIconButton *removeButton() const { return m_remove; }

    // "1,2 MB": the size as the agent reads it.
    static QString formatSize(qint64 bytes);

signals:
    void removeRequested();

private:
    QString m_path;
    QLabel *m_preview;
    QLabel *m_name;
    QLabel *m_size;
    ComposerIconButton *m_remove;
    bool m_thumbnailShown = false;
};

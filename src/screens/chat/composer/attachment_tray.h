#pragma once

#include <QStringList>
#include <QWidget>

class QHBoxLayout;
class QLabel;
class QScrollArea;
class StagedFileChip;

// The files waiting above the composer to go with the next message, pasted or dropped: each
// shown as a chip the agent can take out again. A file the tray refuses (a folder, one past
// the server's size limit, one that cannot be read) is named in a red line and not staged.
// Hidden while it holds nothing and has nothing to say.
class AttachmentTray : public QWidget {
    Q_OBJECT
public:
    explicit AttachmentTray(QWidget *parent = nullptr);

    // Stages the files, each once; says why of those it refuses.
    void stage(const QStringList &paths);
    // Says the text in the tray's red line (until the next change).
    void refuse(const QString &text);
    void remove(const QString &path);
    void clear();

    QStringList paths() const;
    bool isEmpty() const { return m_chips.isEmpty(); }
    const QList<StagedFileChip *> &chips() const { return m_chips; }
    // The red line's text, empty when there is none.
    QString notice() const;

signals:
    // A file was staged or taken out.
    void changed();

private:
    // Why the file cannot go, or nothing when it can.
    static QString refusalOf(const QString &path);
    void refresh();

    QLabel *m_notice;
    QScrollArea *m_scroll;
    QHBoxLayout *m_row;
    QList<StagedFileChip *> m_chips;
};

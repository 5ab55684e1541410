#pragma once

#include "services/draft_store.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>

class QPlainTextEdit;

// Keeps what is typed in a composer field as the conversation's draft, with whether it is a
// private note and the files staged with it: brings it back when the chat opens, writes it to disk
// shortly after the last key (and at once when the chat closes or the mode changes), and forgets it
// when the field empties, as a send does. Its owner destroys it before the field: the last write
// reads the field.
class DraftKeeper : public QObject {
    Q_OBJECT
public:
    // Written this long after the last change.
    static constexpr std::chrono::milliseconds quietTime{400};

    DraftKeeper(QPlainTextEdit *field, const DraftStore::Key &key);
    ~DraftKeeper() override;

    // The files staged with the text, kept in the draft too.
    void setStagedFiles(std::function<QStringList()> staged);
    // The files of the draft brought back, to stage again.
    QStringList restoredFiles() const { return m_restoredFiles; }
    // While this answers true (a send is on its way), a field emptied by the send keeps the
    // draft: should the app die before the server took the message, it comes back.
    void setSendingCheck(std::function<bool()> isSending);
    // Writes what the field holds now (after a send ended, for one).
    void write();
    // The draft brought back, or the last mode set, is a private note.
    bool isNote() const { return m_note; }
    // The composer switched between reply and note.
    void setNote(bool note);

private:
    QPointer<QPlainTextEdit> m_field;
    const DraftStore::Key m_key;
    QTimer m_quiet;
    DraftStore::Draft m_written;
    bool m_note = false;
    QStringList m_restoredFiles;
    std::function<bool()> m_isSending;
    std::function<QStringList()> m_staged;
};

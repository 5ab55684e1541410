#include "draft_keeper.h"

#include "mention_format.h"

#include <QPlainTextEdit>

DraftKeeper::DraftKeeper(QPlainTextEdit *field, const DraftStore::Key &key)
    : m_field(field)
    , m_key(key) {
    m_quiet.setSingleShot(true);
    m_quiet.setInterval(quietTime);
    connect(&m_quiet, &QTimer::timeout, this, &DraftKeeper::write);
    m_written = DraftStore::load(m_key);
    if (!m_written.isEmpty() && m_field->toPlainText().isEmpty()) {
        MentionFormat::setContent(m_field, m_written.text);
        m_note = m_written.note;
        m_restoredFiles = m_written.files;
    }
    connect(m_field, &QPlainTextEdit::textChanged, this, [this] {
        // An emptied field forgets the draft at once: a crash right after must not bring back
        // what was sent or deleted.
        if (m_field->toPlainText().isEmpty())
            write();
        else
            m_quiet.start();
    });
}

DraftKeeper::~DraftKeeper() {
    // An active timer means a change is still unsaved.
    if (m_quiet.isActive() && m_field)
        write();
}

void DraftKeeper::setSendingCheck(std::function<bool()> isSending) {
    m_isSending = std::move(isSending);
}

void DraftKeeper::setStagedFiles(std::function<QStringList()> staged) {
    m_staged = std::move(staged);
}

void DraftKeeper::setNote(bool note) {
    if (note == m_note)
        return;
    m_note = note;
    write();
}

void DraftKeeper::write() {
    m_quiet.stop();
    if (!m_field)
        return;
    // Mentions stay mentions when the draft comes back.
    const DraftStore::Draft draft{MentionFormat::content(m_field->document(), true), m_note,
                                  m_staged ? m_staged() : QStringList()};
    // An empty field with nothing staged is no draft, whatever the mode.
    if (draft == m_written || (draft.isEmpty() && m_written.isEmpty()) ||
        (draft.isEmpty() && m_isSending && m_isSending()))
        return;
    if (DraftStore::save(m_key, draft))
        m_written = draft;
}

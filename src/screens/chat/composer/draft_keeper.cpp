/*
 * Ties a text field to a stored draft: the constructor restores it, changes restart a timer, and
 * write saves what differs from the last saved text.
 */
#include "draft_keeper.h"

#include <QPlainTextEdit>

DraftKeeper::DraftKeeper(QPlainTextEdit *field, const DraftStore::Key &key)
    : m_field(field)
    , m_key(key) {
    m_quiet.setSingleShot(true);
    m_quiet.setInterval(quietTime);
    connect(&m_quiet, &QTimer::timeout, this, &DraftKeeper::write);
    // Restored before textChanged is connected, so this does not start the timer; text already in
    // the field is left alone.
    m_written = DraftStore::load(m_key);
    if (!m_written.isEmpty() && m_field->toPlainText().isEmpty()) {
        m_field->setPlainText(m_written);
        m_field->moveCursor(QTextCursor::End);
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

void DraftKeeper::write() {
    m_quiet.stop();
    if (!m_field)
        return;
    const QString text = m_field->toPlainText();
    if (text == m_written || (text.isEmpty() && m_isSending && m_isSending()))
        return;
    // Remembered only on success, so the next write tries a failed save again.
    if (DraftStore::save(m_key, text))
        m_written = text;
}

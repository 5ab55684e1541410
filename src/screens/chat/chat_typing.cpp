/*
 * Watches the composer's field for keys that change the text and passes them to a TypingPacer,
 * whose callback sends the typing status to the server. The pacer is stopped when a send finishes,
 * when the composer turns to a private note and when the field becomes empty.
 */
#include "chat_typing.h"

#include "chat_composer.h"
#include "composer/composer_field.h"
#include "services/chatwoot_api.h"
#include "services/typing_pacer.h"

#include <QKeyEvent>

ChatTyping::ChatTyping(ChatComposer *composer, ChatwootApi *api, qint64 conversationId)
    : QObject(composer)
    , m_composer(composer) {
    // The callback may run after the client is gone, so it holds a guarded pointer and then does
    // nothing.
    QPointer<ChatwootApi> client(api);
    m_pacer = new TypingPacer(
        [client, conversationId](bool on) {
            // Nothing waits for it: a lost status only leaves the customer's indicator to time out.
            if (client)
                client->setTyping(conversationId, on);
        },
        std::chrono::seconds(3), std::chrono::seconds(5), {}, this);
    composer->field()->installEventFilter(this);
    connect(composer, &ChatComposer::sendFinished, m_pacer, &TypingPacer::stop);
    connect(composer, &ChatComposer::privateModeChanged, m_pacer, [this](bool note) {
        if (note)
            m_pacer->stop();
    });
    connect(composer->field(), &QPlainTextEdit::textChanged, m_pacer, [this] {
        if (m_composer && m_composer->text().isEmpty())
            m_pacer->stop();
    });
}

ChatTyping::~ChatTyping() = default;

bool ChatTyping::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::KeyPress && m_composer) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Arrows and bare modifier keys carry no text and do not count.
        const bool edits = !key->text().isEmpty() || key->key() == Qt::Key_Backspace ||
                           key->key() == Qt::Key_Delete;
        // Enter sends (Shift+Enter breaks the line); the send says "off" itself.
        const bool sends = (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
                           !(key->modifiers() & Qt::ShiftModifier);
        if (edits && !sends)
            m_pacer->typed(m_composer->isPrivateMode());
    }
    // The key is only observed here and still reaches the field.
    return QObject::eventFilter(watched, event);
}

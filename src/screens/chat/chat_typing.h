#pragma once

#include <QObject>
#include <QPointer>

class ChatComposer;
class ChatwootApi;
class TypingPacer;

// Tells the server while the agent types a reply in the composer (never a note), paced by a
// TypingPacer: keys the agent presses count, text put there by the app (a draft, a canned
// response chosen from the sheet) does not.
class ChatTyping : public QObject {
    Q_OBJECT
public:
    ChatTyping(ChatComposer *composer, ChatwootApi *api, qint64 conversationId);
    ~ChatTyping() override;

    TypingPacer *pacer() const { return m_pacer; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<ChatComposer> m_composer;
    TypingPacer *m_pacer;
};

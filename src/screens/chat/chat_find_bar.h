#pragma once

#include "ui/newest_load.h"

#include <QCoroTask>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <chrono>

class ChatScreen;
class QLabel;
class QLineEdit;
class QToolButton;

// Find in the conversation: a bar over the top of a chat's timeline (Ctrl+F in the chat) with
// the text to find. Its occurrences are marked in the bubbles; the first found is the newest,
// Enter goes to the one before it (older), Shift+Enter to the one after, and older pages are
// read while nothing older is held ("procurando…"). Escape closes the bar and its marks.
class ChatFindBar : public QWidget {
    Q_OBJECT
public:
    // Builds the bar over the chat's timeline and binds its key in the chat.
    static ChatFindBar *attach(ChatScreen *chat);

    // How long typing pauses before pages are read for the text.
    static constexpr std::chrono::milliseconds pause{300};

    void open();
    void close();
    // Opens on a match found elsewhere (a search of the list): the text marked, `messageId` the
    // match on show, Enter going on from there.
    void openAt(const QString &text, qint64 messageId);
    QLineEdit *field() const { return m_field; }
    QLabel *status() const { return m_status; }
    // The message of the match on show; 0 for none.
    qint64 currentMessage() const { return m_current; }
    // A step is reading older pages.
    bool isSearching() const { return m_searching; }

signals:
    // A step ended: a match is on show, or there is none further.
    void settled();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    enum class Step { Newest, Older, Newer };
    explicit ChatFindBar(ChatScreen *chat);
    QCoro::Task<> go(Step step);
    // The held messages holding the text, oldest first.
    QList<qint64> matches() const;
    void mark();
    void tell(qint64 found, Step step);
    void place();

    QPointer<ChatScreen> m_chat;
    QObject *m_chatObject; // the same chat, for telling the events it hears apart
    QLineEdit *m_field;
    QLabel *m_status;
    QToolButton *m_older;
    QToolButton *m_newer;
    QTimer m_pause;
    NewestLoad m_steps;
    qint64 m_current = 0;
    bool m_searching = false;
};

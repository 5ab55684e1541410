#pragma once

#include "models/chat_message.h"
#include "models/server_config.h"
#include "services/cable_event.h"
#include "ui/newest_load.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QModelIndex>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

#include <chrono>

class AccountSession;
class ChatContextPanel;
class ChatComposer;
class DraftKeeper;
class ChatTimelineModel;
class ChatTimelineView;
class ChatTitleBar;
class ChatTyping;
class ChatwootApi;
class ChatwootCable;
class LoadErrorView;
class MessageStore;
class QLabel;
class ReadMarkThrottle;
class QStackedWidget;
class Spinner;

// One conversation: the title bar with the contact, the live line and the action menu; the
// timeline, newest at the bottom, paging older messages in as the agent scrolls up and taking
// new ones from the live connection; the composer below it.
//
// Given the client of an account session, the chat is that account's one chat of the
// conversation: it holds the session, uses its connection, and tells it whether it is seen.
// It is marked read, and its notifications withdrawn, each time it comes into view, not when
// it is built: a chat opened behind another screen is not seen until that screen goes.
class ChatScreen : public QWidget {
    Q_OBJECT
public:
    // What the opener hands over. `api` and a shared `cable` belong to the opener (the
    // account's session in the app); without a cable the chat uses its session's, or, with
    // no session, opens its own when the server has a pubsub token.
    struct Inputs {
        ChatwootApi *api = nullptr;
        ServerConfig server;
        qint64 accountId = 0;
        qint64 conversationId = 0;
        qint64 contactId = 0; // 0: no contact to open
        QString contactName;
        QString contactThumbnail;
        qint64 myAgentId = 0;
        ChatwootCable *cable = nullptr;
    };

    // The inputs for a conversation object of the server: its contact from "meta"."sender"
    // ("Sem nome" when it has no name), the signed-in agent from the server record.
    static Inputs inputsFor(const QJsonObject &conversation, ChatwootApi *api,
                            const ServerConfig &server, qint64 accountId, ChatwootCable *cable);

    explicit ChatScreen(Inputs inputs, QWidget *parent = nullptr);
    ~ChatScreen() override;

    const Inputs &inputs() const { return m_inputs; }
    ChatTitleBar *titleBar() const { return m_titleBar; }
    ChatTimelineModel *model() const { return m_model; }
    ChatTimelineView *timeline() const { return m_timeline; }
    ChatComposer *composer() const { return m_composer; }
    ChatTyping *typing() const { return m_typing; }
    // The customer and the conversation beside the timeline in a wide window.
    ChatContextPanel *contextPanel() const { return m_panel; }
    qint64 conversationId() const { return m_inputs.conversationId; }
    // Moves this chat, whole, to a window of its own; from there, back to its account's list
    // when the main window shows it.
    void popOut();
    // The chat is shown: the agent sees its messages.
    bool isSeen() const { return m_seen; }
    const QList<ChatMessage> &messages() const;
    bool isLoading() const { return _loading; }
    bool isLoadingOlder() const { return _loadingOlder; }
    bool hasMore() const;
    bool hasError() const { return _error; }
    QString errorText() const { return _errorText; }
    // A live event stream is attached.
    bool isLive() const { return _live; }
    // The live line of the title shows "ao vivo": the cable's subscription is confirmed.
    bool isConnected() const;
    // The page of the timeline area on show: the spinner, the error view, the empty line or
    // the list.
    QWidget *currentPage() const;
    LoadErrorView *errorView() const { return m_errorView; }
    // The line that says how many sends wait for the connection.
    QLabel *waitingLine() const { return m_waiting; }

    // Shows a toast while the screen is open; red for failures unless told otherwise.
    void _toast(const QString &text, const QColor &color = QColor(0xE1, 0x1D, 0x48),
                std::chrono::milliseconds duration = std::chrono::seconds(4));

    // The newest page again, replacing everything shown.
    QCoro::Task<> _load();
    // Messages of a reply, sorted by id; those without text and attachments left out.
    static QList<ChatMessage> _parse(const QList<QJsonObject> &list);
    // One page older than the oldest held, as scrolling to the top asks for.
    QCoro::Task<> _loadOlder();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

signals:
    // A full load ended, well or not.
    void loaded();
    // An older page ended, well or not.
    void olderLoaded();

private:
    QCoro::Task<> _markRead();
    void _connectCable();
    void _onCableEvent(const CableEvent &event);
    void _applyUpdate(const QJsonObject &json);
    void showTyping(const CableEvent &event);
    void _applyLive(const QJsonObject &json);
    void _onScroll();
    void _toBottom();
    void _retry();
    // Sends a message the channel refused again; its new status comes as message.updated.
    QCoro::Task<> _resend(qint64 messageId);
    // Says in the composer whether the channel's reply window is closed, with the templates
    // that still go when it is.
    QCoro::Task<> _setReplyWindowClosed(bool closed);
    void fillViewport();
    QCoro::Task<> _onLongPress(QModelIndex index);
    void _openAttachment(const ChatMessage &message, int attachment);
    void _onConnectedChanged(bool connected);
    QCoro::Task<> _menu(const QString &value);
    void _openContact();
    void updatePage();
    void updateWaiting();
    void setSeen(bool seen);
    void setUpContextPanel();
    // Another conversation of the contact, opened where the account's list opens chats.
    void openOther(qint64 conversationId);

    Inputs m_inputs;
    // Destroyed after everything below that may still reach its client or connection.
    std::shared_ptr<AccountSession> m_session;
    QPointer<ChatwootApi> m_api;
    // The timeline's own loads, aborted when the chat closes; sending and the actions use
    // m_api and finish even then.
    QPointer<ChatwootApi> m_reads;
    QPointer<ChatwootCable> _cable;
    bool _ownsCable = false;
    QMetaObject::Connection _cableSub;
    QMetaObject::Connection m_connectedSub;

    ChatTitleBar *m_titleBar = nullptr;
    QStackedWidget *m_pages = nullptr;
    Spinner *m_spinner = nullptr;
    LoadErrorView *m_errorView = nullptr;
    QLabel *m_empty = nullptr;
    // How many sends wait for the connection.
    QLabel *m_waiting = nullptr;
    // The conversation's messages, shared with its session's outbox; the model shows them.
    std::shared_ptr<MessageStore> m_messages;
    ChatTimelineModel *m_model = nullptr;
    ChatTimelineView *m_timeline = nullptr;
    ChatComposer *m_composer = nullptr;
    ChatTyping *m_typing = nullptr;
    ChatContextPanel *m_panel = nullptr;
    // Before the composer's field goes, it writes the last keys typed.
    std::unique_ptr<DraftKeeper> m_draft;
    // Marks the conversation read at opening and again as messages arrive while it is seen.
    ReadMarkThrottle *m_readMarks = nullptr;

    NewestLoad m_loads;
    bool _loading = true;
    bool _loadingOlder = false;
    // The oldest message of the pages read, hidden ones included.
    std::optional<qint64> m_oldestFetched;
    bool _error = false;
    QString _errorText;
    bool _live = false;
    // The subscription was confirmed once; a later confirmation follows a loss.
    bool m_confirmedOnce = false;
    // The last load got no answer at all: the connection, not the server, failed it.
    bool m_failedUnanswered = false;
    bool m_seen = false;
};

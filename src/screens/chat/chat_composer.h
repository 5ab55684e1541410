#pragma once

#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class AttachmentPicker;
class CannedPanel;
class ChatwootApi;
class ComposerField;
class ComposerIconButton;
class Navigator;
class NoteMentions;
class Outbox;
class QLabel;
class QTimer;
class RecordingBar;
class ReplyWindowNotice;
struct MessageTemplate;
class RoundSendButton;
class SuggestionPanel;
class TypedSuggestions;
class VoiceRecorder;

// The lower area of the chat: the text field with its buttons, where the agent writes a reply
// or a private note, inserts canned responses ("/" and a filter, or the bolt's sheet), sends
// a picture or any file, and records a voice message. Given the client of an account session,
// every send goes to the account's outbox, which shows it in the timeline at once and sends it
// whatever becomes of the composer. With a client of no session, sending is a plain request;
// the new message reaches the timeline through the live events, or through the chat's reload
// when none are flowing, and failures are reported in red toasts while the composer is alive.
class ChatComposer : public QWidget {
    Q_OBJECT
public:
    ChatComposer(ChatwootApi *api, qint64 conversationId, QWidget *parent = nullptr);
    ~ChatComposer() override;

    // The chat's reload of its newest page, awaited after a successful send when live events
    // are not flowing (before the composer counts as done sending).
    void setReload(std::function<QCoro::Task<>()> reload);
    // Whether live events flow right now. Unset or false: every successful send reloads.
    void setLiveCheck(std::function<bool()> isLive);
    // Loads the account's canned responses once; failures leave the list empty.
    void loadCanned();
    // Past WhatsApp's 24 hours a reply would be stored and then refused: the composer says so,
    // sends no reply, file or recording, and offers the approved templates; notes still go.
    void setReplyWindowClosed(bool closed);
    bool isReplyWindowClosed() const { return m_windowClosed; }
    void setTemplates(QList<MessageTemplate> templates);
    ReplyWindowNotice *replyWindowNotice() const { return m_windowNotice; }

    // Replace the platform facilities (tests use fakes).
    void setRecorder(std::unique_ptr<VoiceRecorder> recorder);
    void setPicker(std::unique_ptr<AttachmentPicker> picker);

    ComposerField *field() const { return m_field; }
    QString text() const;
    bool isPrivateMode() const { return _privateMode; }
    // A private note (true) or a reply to the customer.
    void setPrivateMode(bool on);
    bool isSending() const { return _sending; }
    bool isRecording() const { return _recording; }
    int recordSeconds() const { return _recordSeconds; }
    const QList<QJsonObject> &canned() const { return _canned; }
    QLabel *noteBanner() const { return m_noteBanner; }
    CannedPanel *cannedPanel() const { return m_cannedPanel; }
    QWidget *composerRow() const { return m_row; }
    RecordingBar *recordingBar() const { return m_recordingBar; }
    ComposerIconButton *attachButton() const { return m_attach; }
    ComposerIconButton *cannedButton() const { return m_cannedButton; }
    ComposerIconButton *noteToggle() const { return m_noteToggle; }
    ComposerIconButton *emojiButton() const { return m_emojiButton; }
    // Suggestions for the word being typed: emoji after ":", colleagues after "@" in a note.
    SuggestionPanel *typedPanel() const { return m_typedPanel; }
    RoundSendButton *actionButton() const { return m_action; }

    QCoro::Task<> _sendText();
    QCoro::Task<> _sendFile(QString path);
    void _insertCanned(const QString &text);
    QCoro::Task<> _cannedSheet();
    QCoro::Task<> _attachSheet();
    QCoro::Task<> _startRecord();
    QCoro::Task<> _stopAndSend();
    QCoro::Task<> _cancelRecord();
    QCoro::Task<> _chooseTemplate();

signals:
    // A send (text or file) ended, well or not, reload included; with an outbox, it was
    // handed to it.
    void sendFinished();
    // A send went to the outbox: it shows at the bottom of the timeline.
    void handedOff();
    // The canned responses arrived (or failed to).
    void cannedLoaded();
    // The agent switched between reply and private note.
    void privateModeChanged(bool on);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Outbox *outbox() const;
    void handOff(const std::function<void(Outbox *)> &send);
    QCoro::Task<> _loadCanned();
    QCoro::Task<> reloadUnlessLive();
    // Awaits a send request and, once it went through, the reload; whether it went through.
    QCoro::Task<bool> completeSend(QCoro::Task<> request);
    // completeSend, then a toast of `failureText` if it did not go through, and the end.
    QCoro::Task<> finishSend(QCoro::Task<> request, QString failureText);
    void endSend();
    QCoro::Task<> pickAndSend(int source);
    void _toast(const QString &text);
    Navigator *navigator() const;
    void setSending(bool sending);
    void setRecording(bool recording);
    void togglePrivateMode();
    void onTextChanged();
    void onAction();
    void refreshAction();
    void tick();
    void openEmojiPicker();
    void refreshWindowNotice();
    // A reply, not a note, while the window is closed: said, and nothing sent.
    bool refusesReply();

    QPointer<ChatwootApi> m_api;
    qint64 m_conversationId;
    std::function<QCoro::Task<>()> m_reload;
    std::function<bool()> m_isLive;
    std::unique_ptr<VoiceRecorder> m_recorder;
    std::unique_ptr<AttachmentPicker> m_picker;

    QLabel *m_noteBanner;
    ReplyWindowNotice *m_windowNotice;
    CannedPanel *m_cannedPanel;
    SuggestionPanel *m_typedPanel;
    TypedSuggestions *m_typed = nullptr;
    NoteMentions *m_mentions = nullptr;
    QWidget *m_row;
    ComposerIconButton *m_attach;
    ComposerIconButton *m_cannedButton;
    ComposerIconButton *m_noteToggle;
    ComposerIconButton *m_emojiButton;
    ComposerField *m_field;
    RoundSendButton *m_action;
    RecordingBar *m_recordingBar;
    QTimer *_recordTimer;

    bool _privateMode = false;
    bool _sending = false;
    bool _recording = false;
    // A recording is being started or ended: the microphone and the bar's buttons wait.
    bool m_recorderBusy = false;
    int _recordSeconds = 0;
    QList<QJsonObject> _canned;
    bool m_windowClosed = false;
    QList<MessageTemplate> m_templates;
};

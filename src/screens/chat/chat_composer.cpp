/*
 * Gathers what the agent types, stages, picks or records and sends it to one conversation as a
 * reply or a private note. Text, staged files and recordings take one of two routes: with an
 * outbox, handOff passes the message on and ends the send within the same call; without one, a
 * request is awaited through completeSend and the send ends when the answer is in. The round
 * button serves both purposes, sending when there is content and recording when there is none.
 * _sending, _recording and m_recorderBusy keep sends and recordings from overlapping. Much of the
 * work is in coroutines that can resume after the widget is deleted, so they check a QPointer to
 * it before touching members again.
 */
#include "chat_composer.h"

#include "composer/attach_sheet.h"
#include "composer/attachment_drop_target.h"
#include "composer/attachment_tray.h"
#include "composer/canned_panel.h"
#include "composer/canned_sheet.h"
#include "composer/composer_field.h"
#include "composer/composer_icon_button.h"
#include "composer/composer_spell_check.h"
#include "composer/emoji_picker.h"
#include "composer/emoji_suggestions.h"
#include "composer/mention_format.h"
#include "composer/note_mentions.h"
#include "composer/pasted_images_janitor.h"
#include "composer/recording_bar.h"
#include "composer/reply_window_notice.h"
#include "composer/round_send_button.h"
#include "composer/suggestion_panel.h"
#include "composer/typed_suggestions.h"
#include "models/message_template.h"
#include "platform/attachment_picker.h"
#include "platform/voice_recorder.h"
#include "screens/common/screen_navigation.h"
#include "services/chatwoot_api.h"
#include "session/account_session.h"
#include "session/outbox.h"
#include "theme.h"
#include "ui/dialog_attachment_picker.h"
#include "ui/module_voice_recorder.h"
#include "ui/navigator.h"
#include "ui/sheet_menu.h"
#include "ui/toast.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

#include <exception>

using Source = AttachSheet::Source;

// Members are initialised in the header's order, which puts m_row ahead of the buttons and the
// field that take it as parent. m_typed and m_mentions stay null until the body builds them,
// because they need the field and the panel first.
ChatComposer::ChatComposer(ChatwootApi *api, qint64 conversationId, QWidget *parent)
    : QWidget(parent)
    , m_api(api)
    , m_conversationId(conversationId)
    , m_recorder(std::make_unique<ModuleVoiceRecorder>())
    , m_picker(std::make_unique<DialogAttachmentPicker>())
    , m_noteBanner(new QLabel(tr("📝 Nota interna (privada)"), this))
    , m_windowNotice(new ReplyWindowNotice(this))
    , m_cannedPanel(new CannedPanel(this))
    , m_typedPanel(new SuggestionPanel(this))
    , m_tray(new AttachmentTray(this))
    , m_row(new QWidget(this))
    , m_attach(
          new ComposerIconButton(QStringLiteral("add_circle"), Theme::primary, tr("Anexar"), m_row))
    , m_cannedButton(new ComposerIconButton(QStringLiteral("bolt"), Theme::primary,
                                            tr("Respostas prontas"), m_row))
    , m_noteToggle(new ComposerIconButton(QStringLiteral("lock_open"), Theme::mutedGrey,
                                          tr("Nota interna"), m_row))
    , m_emojiButton(
          new ComposerIconButton(QStringLiteral("mood"), Theme::primary, tr("Emoji"), m_row))
    , m_field(new ComposerField(m_row))
    , m_action(new RoundSendButton(m_row))
    , m_recordingBar(new RecordingBar(this))
    , _recordTimer(new QTimer(this)) {
    setAttribute(Qt::WA_StyledBackground, false);
    m_noteBanner->setObjectName(QStringLiteral("noteBanner"));
    m_noteBanner->setStyleSheet(QStringLiteral("#noteBanner { color: %1; background: %2;"
                                               " padding: 6px 16px; font-weight: 600; }")
                                    .arg(Theme::noteBrown.name(), Theme::noteTint.name()));
    // Both start hidden to match the initial state, a reply with the window open; from here on
    // setPrivateMode and refreshWindowNotice decide.
    m_noteBanner->hide();
    m_windowNotice->hide();
    // The returned task is dropped here and in the lambdas below: a QCoro task starts at once and
    // runs on without its handle.
    connect(m_windowNotice, &ReplyWindowNotice::templatesRequested, this,
            [this] { _chooseTemplate(); });
    m_noteToggle->setCheckable(true);

    // The field alone has a stretch, so it takes the width the buttons leave. Bottom alignment
    // keeps the buttons level with the field's lower edge when the field is taller than they are.
    auto *row = new QHBoxLayout(m_row);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    row->addWidget(m_attach, 0, Qt::AlignBottom);
    row->addWidget(m_cannedButton, 0, Qt::AlignBottom);
    row->addWidget(m_noteToggle, 0, Qt::AlignBottom);
    row->addWidget(m_emojiButton, 0, Qt::AlignBottom);
    row->addSpacing(4);
    row->addWidget(m_field, 1, Qt::AlignBottom);
    row->addSpacing(6);
    row->addWidget(m_action, 0, Qt::AlignBottom);
    m_recordingBar->hide();

    auto *inner = new QVBoxLayout;
    inner->setContentsMargins(10, 8, 10, 10);
    inner->setSpacing(8);
    inner->addWidget(m_cannedPanel);
    inner->addWidget(m_typedPanel);
    inner->addWidget(m_tray);
    inner->addWidget(m_row);
    inner->addWidget(m_recordingBar);
    auto *layout = new QVBoxLayout(this);
    // The one pixel on top stays free of children, so the border line drawn in paintEvent is not
    // covered.
    layout->setContentsMargins(0, 1, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_noteBanner);
    layout->addWidget(m_windowNotice);
    layout->addLayout(inner);

    _recordTimer->setInterval(1000);
    connect(_recordTimer, &QTimer::timeout, this, &ChatComposer::tick);
    connect(m_attach, &QToolButton::clicked, this, [this] { _attachSheet(); });
    connect(m_cannedButton, &QToolButton::clicked, this, [this] { _cannedSheet(); });
    connect(m_noteToggle, &QToolButton::clicked, this, &ChatComposer::togglePrivateMode);
    connect(m_field, &ComposerField::sendRequested, this, [this] { _sendText(); });
    connect(m_field, &QPlainTextEdit::textChanged, this, &ChatComposer::onTextChanged);
    connect(m_action, &RoundSendButton::clicked, this, &ChatComposer::onAction);
    connect(m_cannedPanel, &CannedPanel::chosen, this, &ChatComposer::_insertCanned);
    m_cannedPanel->listenTo(m_field);
    m_typed = new TypedSuggestions(m_field, m_typedPanel, this);
    m_typed->addTrigger(u':', EmojiSuggestions::minimumLength, EmojiSuggestions::forWord);
    // The "/" list, once open, answers the keys alone.
    m_typed->setBlocked([this] { return !m_cannedPanel->isHidden(); });
    // Built after m_typed, which it is given. It learns of later mode changes through the signal
    // below; none is sent for the initial reply mode.
    m_mentions = new NoteMentions(api, m_typed, this);
    connect(this, &ChatComposer::privateModeChanged, m_mentions, &NoteMentions::setNoteMode);
    connect(m_emojiButton, &QToolButton::clicked, this, &ChatComposer::openEmojiPicker);
    connect(m_recordingBar, &RecordingBar::cancelRequested, this, [this] { _cancelRecord(); });
    connect(m_recordingBar, &RecordingBar::sendRequested, this, [this] { _stopAndSend(); });
    connect(m_field, &ComposerField::filesOffered, this, &ChatComposer::stageFiles);
    connect(m_tray, &AttachmentTray::changed, this, &ChatComposer::refreshAction);
    // The field's viewport needs a target of its own: a text edit handles drags over its viewport
    // itself, so they would not reach the composer behind it.
    takeDropsOn(this);
    takeDropsOn(m_field->viewport());
    new ComposerSpellCheck(m_field);
    // No text has changed yet, so the button is given its first icon by hand: the microphone, for
    // an empty field and tray.
    refreshAction();
}

// An empty list stands for a pasted image that could not be stored, and the tray shows the
// refusal. Otherwise the files wait in the tray, whose changed signal updates the round button.
void ChatComposer::stageFiles(const QStringList &paths) {
    if (paths.isEmpty())
        m_tray->refuse(tr("Não foi possível guardar a imagem colada."));
    else
        m_tray->stage(paths);
}

void ChatComposer::takeDropsOn(QWidget *area) {
    new AttachmentDropTarget(area, [this](const QStringList &paths) { stageFiles(paths); });
}

// Text of blanks alone counts as nothing, so three spaces still leave the microphone showing; one
// staged file is enough without any text.
bool ChatComposer::hasSomethingToSend() const {
    return !m_field->toPlainText().trimmed().isEmpty() || !m_tray->isEmpty();
}

// Defined here because the header only forward-declares VoiceRecorder and AttachmentPicker, and a
// unique_ptr needs the complete type to delete its object.
ChatComposer::~ChatComposer() = default;

void ChatComposer::setReload(std::function<QCoro::Task<>()> reload) {
    m_reload = std::move(reload);
}

void ChatComposer::setLiveCheck(std::function<bool()> isLive) {
    m_isLive = std::move(isLive);
}

// The previous recorder is destroyed on the spot, so swap it before a recording starts:
// _startRecord keeps a plain pointer to it.
void ChatComposer::setRecorder(std::unique_ptr<VoiceRecorder> recorder) {
    m_recorder = std::move(recorder);
}

void ChatComposer::setPicker(std::unique_ptr<AttachmentPicker> picker) {
    m_picker = std::move(picker);
}

QString ChatComposer::text() const {
    return m_field->toPlainText();
}

void ChatComposer::loadCanned() {
    _loadCanned();
}

QCoro::Task<> ChatComposer::_loadCanned() {
    QPointer<ChatComposer> self(this);
    QPointer<ChatwootApi> api = m_api;
    if (!api)
        co_return;
    try {
        auto pending = api->cannedResponses();
        QList<QJsonObject> canned = co_await pending;
        if (!self)
            co_return;
        // The answer is stored and the current text followed again, so a "/" typed before the
        // responses arrived gets its list without another key press.
        _canned = std::move(canned);
        onTextChanged();
    } catch (const std::exception &) {
        // The list stays empty: no panel, and the sheet says there is nothing.
    }
    // Reached after success and failure alike, so a listener is not left waiting when the request
    // throws.
    if (self)
        emit cannedLoaded();
}

void ChatComposer::_toast(const QString &text) {
    Toast::showIn(window(), text, QColor(0xE1, 0x1D, 0x48));
}

// The search starts at the parent, and the result may be null; the methods that open sheets check
// it and do nothing without one.
Navigator *ChatComposer::navigator() const {
    return ScreenNavigation::navigatorOf(parentWidget());
}

void ChatComposer::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    painter.fillRect(QRect(0, 0, width(), 1), Theme::borderLavender);
}

// --- State ---

void ChatComposer::setSending(bool sending) {
    // The field, the note toggle and the emoji button are left enabled, so the agent can write the
    // next message while a request is out. The round button shows the busy state through
    // refreshAction.
    _sending = sending;
    m_attach->setEnabled(!sending);
    m_cannedButton->setEnabled(!sending);
    m_recordingBar->setSending(sending);
    refreshAction();
}

void ChatComposer::setRecording(bool recording) {
    _recording = recording;
    m_row->setVisible(!recording);
    m_recordingBar->setVisible(recording);
    // The counter is drawn from _recordSeconds, so a caller starting a recording resets it before
    // calling this.
    m_recordingBar->setSeconds(_recordSeconds);
    onTextChanged();
}

void ChatComposer::togglePrivateMode() {
    setPrivateMode(!_privateMode);
}

void ChatComposer::setPrivateMode(bool on) {
    // Setting the mode it already has stops here, so privateModeChanged is sent for real switches
    // and not for repeats.
    if (on == _privateMode)
        return;
    _privateMode = on;
    // A click has already flipped the checkable button, while a call from code has not; setting it
    // from _privateMode brings both cases to the same state.
    m_noteToggle->setChecked(_privateMode);
    m_noteToggle->setIconName(_privateMode ? QStringLiteral("lock") : QStringLiteral("lock_open"),
                              _privateMode ? Theme::pendingAmber : Theme::mutedGrey);
    m_noteBanner->setVisible(_privateMode);
    refreshWindowNotice();
    emit privateModeChanged(_privateMode);
}

void ChatComposer::setReplyWindowClosed(bool closed) {
    m_windowClosed = closed;
    refreshWindowNotice();
}

void ChatComposer::setTemplates(QList<MessageTemplate> templates) {
    m_templates = std::move(templates);
    // Without templates the notice still shows, but offers no button to choose one.
    m_windowNotice->setTemplatesOffered(!m_templates.isEmpty());
}

void ChatComposer::refreshWindowNotice() {
    // A note is not bound by the window: with the window closed, switching to a note hides the
    // notice and switching back shows it again.
    m_windowNotice->setVisible(m_windowClosed && !_privateMode);
}

// This has a side effect, the toast, so callers test it last: an empty field or a send under way
// must end quietly before the agent is told about the window.
bool ChatComposer::refusesReply() {
    if (!m_windowClosed || _privateMode)
        return false;
    _toast(ReplyWindowNotice::text());
    return true;
}

void ChatComposer::onTextChanged() {
    // During a recording the panel is given no responses and no text, which leaves it nothing to
    // suggest beside the recording bar.
    if (_recording)
        m_cannedPanel->follow({}, {});
    else
        m_cannedPanel->follow(_canned, m_field->toPlainText());
    refreshAction();
}

void ChatComposer::refreshAction() {
    m_action->setBusy(_sending);
    if (hasSomethingToSend())
        m_action->setAction(QStringLiteral("send"), tr("Enviar"));
    else
        m_action->setAction(QStringLiteral("mic"), tr("Gravar áudio"));
}

void ChatComposer::onAction() {
    if (_sending)
        return;
    // The same test picks the icon in refreshAction, so a click does what the button shows.
    if (hasSomethingToSend())
        _sendText();
    else
        _startRecord();
}

void ChatComposer::openEmojiPicker() {
    auto *picker = new EmojiPicker(this);
    // The glyph goes in at the cursor and replaces a selection if there is one; focus returns to
    // the field so typing can go on.
    connect(picker, &EmojiPicker::chosen, this, [this](const QString &glyph) {
        m_field->insertPlainText(glyph);
        m_field->setFocus();
    });
    picker->popUpAbove(m_emojiButton);
}

void ChatComposer::_insertCanned(const QString &text) {
    m_field->setTextWithCursorAtEnd(text);
    m_field->setFocus();
}

// --- Sending ---

QCoro::Task<> ChatComposer::reloadUnlessLive() {
    // Without a reload there is nothing to run. Without a live check, or when it answers false,
    // the reload goes ahead.
    if (!m_reload || (m_isLive && m_isLive()))
        co_return;
    // The reload reports its own failures in the timeline.
    try {
        auto reloading = m_reload();
        co_await reloading;
    } catch (const std::exception &) {
    }
}

// The request is taken by value so that the task lives in this coroutine's frame until it is
// answered.
QCoro::Task<bool> ChatComposer::completeSend(QCoro::Task<> request) {
    QPointer<ChatComposer> self(this);
    try {
        co_await request;
    } catch (const std::exception &) {
        co_return false;
    }
    // The message has gone through by now. reloadUnlessLive swallows its exceptions, so a failed
    // reload cannot turn this result into a failed send.
    if (self) {
        auto reloading = reloadUnlessLive();
        co_await reloading;
    }
    co_return true;
}

void ChatComposer::endSend() {
    m_action->setProgress(std::nullopt);
    // _sending is cleared before the signal, so a slot that answers sendFinished with a new send
    // is not turned away.
    setSending(false);
    emit sendFinished();
}

// Null when the client belongs to no session; the send methods take that as the sign to make the
// request themselves.
Outbox *ChatComposer::outbox() const {
    AccountSession *session = AccountSession::owning(m_api);
    return session ? session->outbox() : nullptr;
}

// The account's outbox takes the send: it is on disk and pending in the timeline before this
// returns, and the field is free for the next one.
void ChatComposer::handOff(const std::function<void(Outbox *)> &send) {
    // Nothing is awaited between start and end, which is why callers may pass lambdas that capture
    // their locals by reference. They check beforehand that there is an outbox.
    setSending(true);
    send(outbox());
    endSend();
    emit handedOff();
}

QCoro::Task<> ChatComposer::_sendText() {
    // Mentions go as the server reads them in a note; a reply shows the customer names only.
    const QString typed = MentionFormat::content(m_field->document(), _privateMode);
    // The trimmed text is what gets sent; the untrimmed one is kept so that a failed send can put
    // back exactly what was written.
    const QString text = typed.trimmed();
    const QStringList files = m_tray->paths();
    QPointer<ChatwootApi> api = m_api;
    // refusesReply comes last, so its toast appears for a message that would otherwise have gone
    // out.
    if ((text.isEmpty() && files.isEmpty()) || _sending || !api || refusesReply())
        co_return;
    const bool note = _privateMode;
    if (outbox()) {
        // Text, files and mode were copied above, so the field and the tray can be emptied before
        // the outbox is handed the copies.
        m_field->clear();
        m_tray->clear();
        handOff([&](Outbox *to) {
            if (files.isEmpty())
                to->sendText(m_conversationId, text, note);
            else
                to->sendFiles(m_conversationId, files, text, note);
            PastedImagesJanitor::watch(to, files);
        });
        co_return;
    }
    if (!files.isEmpty()) {
        setSending(true);
        m_field->clear();
        m_tray->clear();
        auto finishing = finishSend(postStaged(files, text, note), tr("Falha ao enviar anexo"));
        co_await finishing;
        co_return;
    }
    QPointer<ChatComposer> self(this);
    // The message goes even if the chat and its account's screens close before the answer.
    const std::shared_ptr<AccountSession> session = AccountSession::holdFor(api);
    setSending(true);
    m_field->clear();
    auto request = api->sendText(m_conversationId, text, _privateMode);
    auto completing = completeSend(std::move(request));
    const bool sent = co_await completing;
    if (!self)
        co_return;
    if (!sent) {
        // The text comes back unless the agent has started writing another one meanwhile.
        if (m_field->toPlainText().isEmpty())
            MentionFormat::setContent(m_field, typed);
        _toast(tr("Falha ao enviar mensagem"));
    }
    endSend();
}

QCoro::Task<> ChatComposer::_chooseTemplate() {
    Navigator *stack = navigator();
    QPointer<ChatwootApi> api = m_api;
    if (!stack || !api || _sending || m_templates.isEmpty())
        co_return;
    QPointer<ChatComposer> self(this);
    // A copy, because setTemplates may replace the list while the sheet is open and the chosen
    // index must still refer to the rows the agent saw.
    const QList<MessageTemplate> templates = m_templates;
    QList<SheetOption> options;
    // Options follow the order of the copy, so the index maps straight back: the second row
    // returns 1 and sends templates.at(1).
    for (const MessageTemplate &entry : templates)
        options.append({QStringLiteral("description"),
                        entry.name + QStringLiteral(": ") + entry.body.simplified()});
    auto choosing = SheetMenu::choose(stack, tr("Modelos aprovados"), options);
    const std::optional<int> chosen = co_await choosing;
    if (!self || !chosen || !api)
        co_return;
    // refusesReply is not asked, since a template is what may still be sent once the window has
    // closed. It goes as a plain request with or without an outbox, so finishSend ends it.
    setSending(true);
    auto finishing = finishSend(api->sendTemplate(m_conversationId, templates.at(*chosen)),
                                tr("Falha ao enviar modelo"));
    co_await finishing;
}

// Callers set the sending state first; this clears it. The text is taken by value because a
// coroutine can outlast its caller's temporaries.
QCoro::Task<> ChatComposer::finishSend(QCoro::Task<> request, QString failureText) {
    QPointer<ChatComposer> self(this);
    auto completing = completeSend(std::move(request));
    const bool sent = co_await completing;
    if (!self)
        co_return;
    if (!sent)
        _toast(failureText);
    endSend();
}

QCoro::Task<> ChatComposer::postStaged(QStringList files, QString caption, bool isPrivate) {
    QPointer<ChatwootApi> api = m_api;
    // Read before the first wait: the composer may be gone after it.
    const qint64 conversationId = m_conversationId;
    // The message goes even if the chat and its account's screens close before the answer.
    const std::shared_ptr<AccountSession> session = AccountSession::holdFor(api);
    // Files go in batches of the server message limit, one request after another to keep their
    // order. If the limit were 10, 23 files would go as 10, 10 and 3, as mid stops at the end of
    // the list. A request that throws ends the loop, and completeSend sees the failure.
    for (qsizetype from = 0; from < files.size() && api;
         from += ChatwootApi::maxAttachmentsPerMessage) {
        // The caption goes with the first batch and the others carry none, so it appears once in
        // the conversation.
        auto request = api->postAttachments(conversationId,
                                            files.mid(from, ChatwootApi::maxAttachmentsPerMessage),
                                            from == 0 ? caption : QString(), isPrivate, {});
        co_await request;
    }
}

QCoro::Task<> ChatComposer::_sendFile(QString path) {
    QPointer<ChatwootApi> api = m_api;
    if (!api || refusesReply())
        co_return;
    QPointer<ChatComposer> self(this);
    // A file of exactly the maximum size passes; one byte more is refused before any upload
    // starts.
    if (QFileInfo(path).size() > ChatwootApi::maxAttachmentBytes) {
        _toast(ChatwootApi::tooLargeAttachment());
        co_return;
    }
    if (outbox()) {
        handOff([&](Outbox *to) { to->sendFile(m_conversationId, path, _privateMode); });
        co_return;
    }
    const std::shared_ptr<AccountSession> session = AccountSession::holdFor(api);
    setSending(true);
    QPointer<RoundSendButton> action = m_action;
    // The upload may outlive the composer, so the callback holds a weak pointer to the button
    // rather than this. Reports that come after endSend find the button no longer busy and are
    // dropped, and an unknown total of 0 is skipped to avoid dividing by it. For example, 512 of
    // 2048 bytes gives 0.25.
    ChatwootApi::UploadProgress progress = [action](qint64 sent, qint64 total) {
        if (action && action->isBusy() && total > 0)
            action->setProgress(qreal(sent) / qreal(total));
    };
    auto finishing = finishSend(api->sendAttachment(m_conversationId, path, _privateMode, progress),
                                tr("Falha ao enviar anexo"));
    co_await finishing;
}

// --- Canned responses and attachments ---

QCoro::Task<> ChatComposer::_cannedSheet() {
    // The same toast covers an account without responses, a failed load and one that has not
    // answered yet, as all three leave the list empty.
    if (_canned.isEmpty()) {
        _toast(tr("Nenhuma resposta pronta cadastrada"));
        co_return;
    }
    Navigator *nav = navigator();
    if (!nav)
        co_return;
    QPointer<ChatComposer> self(this);
    auto choosing = CannedSheet::choose(nav, _canned);
    const std::optional<QString> content = co_await choosing;
    if (self && content)
        _insertCanned(*content);
}

QCoro::Task<> ChatComposer::_attachSheet() {
    Navigator *nav = navigator();
    if (!nav || _sending)
        co_return;
    QPointer<ChatComposer> self(this);
    auto choosing = AttachSheet::choose(nav);
    const std::optional<Source> source = co_await choosing;
    if (!self || !source)
        co_return;
    auto picking = pickAndSend(int(*source));
    co_await picking;
}

// The source travels as an int because the header does not know AttachSheet's nested enum; it is
// cast back for each comparison.
QCoro::Task<> ChatComposer::pickAndSend(int source) {
    QPointer<ChatComposer> self(this);
    AttachmentPicker *picker = m_picker.get();
    if (Source(source) == Source::Camera && !picker->hasCamera()) {
        _toast(tr("Nenhuma câmera encontrada"));
        co_return;
    }
    PickedFile picked;
    try {
        QWidget *parent = window();
        // Whatever is neither camera nor gallery goes to the general file chooser.
        auto picking = Source(source) == Source::Camera    ? picker->takePhoto(parent)
                       : Source(source) == Source::Gallery ? picker->pickImage(parent)
                                                           : picker->pickFile(parent);
        picked = co_await picking;
    } catch (const std::exception &) {
        // A failing chooser is not the agent's concern: nothing is sent.
    }
    if (!self)
        co_return;
    // Refusal and path are checked separately: a refusal is shown, and without a path nothing is
    // sent. A chooser that gives neither ends silently.
    if (!picked.refusal.isEmpty())
        _toast(picked.refusal);
    if (!picked.path)
        co_return;
    auto sending = _sendFile(*picked.path);
    co_await sending;
}

// --- Voice messages ---

QCoro::Task<> ChatComposer::_startRecord() {
    if (_recording || _sending || m_recorderBusy || refusesReply())
        co_return;
    QPointer<ChatComposer> self(this);
    VoiceRecorder *recorder = m_recorder.get();
    // Set before the wait, so a second click while the microphone is being opened does not start
    // another recording.
    m_recorderBusy = true;
    // The time in milliseconds sets this recording's file apart from earlier ones in the temporary
    // folder.
    const QString path = QDir::tempPath() + QStringLiteral("/audio_") +
                         QString::number(QDateTime::currentMSecsSinceEpoch()) +
                         QStringLiteral(".m4a");
    using Start = VoiceRecorder::Start;
    // Failed is the starting value, so a recorder that throws ends in the same toast as one that
    // reports failure.
    Start started = Start::Failed;
    try {
        auto starting = recorder->start(path);
        started = co_await starting;
    } catch (const std::exception &) {
    }
    if (!self)
        co_return;
    // Cleared before the outcome is examined, so the agent can try again after a missing
    // microphone or a denied permission.
    m_recorderBusy = false;
    switch (started) {
    case Start::Recording:
        break;
    case Start::NoMicrophone:
        _toast(tr("Nenhum microfone encontrado"));
        co_return;
    case Start::PermissionDenied:
        _toast(tr("Permissão de microfone negada"));
        co_return;
    case Start::Failed:
        _toast(tr("Não foi possível iniciar a gravação"));
        co_return;
    }
    // Zeroed before setRecording, which draws the counter; otherwise the bar would open with the
    // last recording's time.
    _recordSeconds = 0;
    setRecording(true);
    _recordTimer->start();
}

void ChatComposer::tick() {
    ++_recordSeconds;
    m_recordingBar->setSeconds(_recordSeconds);
}

QCoro::Task<> ChatComposer::_stopAndSend() {
    if (!_recording || m_recorderBusy)
        co_return;
    QPointer<ChatComposer> self(this);
    // Stopped before the wait, so the counter does not run on while the recorder finishes the
    // file.
    _recordTimer->stop();
    m_recorderBusy = true;
    std::optional<QString> path;
    try {
        auto stopping = m_recorder->stop();
        path = co_await stopping;
    } catch (const std::exception &) {
    }
    if (!self)
        co_return;
    m_recorderBusy = false;
    // The bar gives way to the button row before the send begins, so the round button is visible
    // to show its progress.
    setRecording(false);
    // No path, whether the recorder gave none or threw, means there is nothing to send, and the
    // composer is simply ready again.
    if (!path)
        co_return;
    // _sendFile checks the reply window again, since it may have closed while the agent was
    // speaking.
    auto sending = _sendFile(*path);
    co_await sending;
}

QCoro::Task<> ChatComposer::_cancelRecord() {
    if (!_recording || m_recorderBusy)
        co_return;
    QPointer<ChatComposer> self(this);
    _recordTimer->stop();
    m_recorderBusy = true;
    try {
        auto cancelling = m_recorder->cancel();
        co_await cancelling;
    } catch (const std::exception &) {
    }
    if (!self)
        co_return;
    // Reached even when cancelling throws, so the bar closes and the microphone can be used again.
    m_recorderBusy = false;
    setRecording(false);
}

#include "common/await_task.h"
#include "conversations_opener.h"
#include "platform/memory_preferences.h"
#include "platform/memory_secure_store.h"
#include "screens/chat/chat_composer.h"
#include "screens/chat/chat_screen.h"
#include "screens/chat/chat_window.h"
#include "screens/chat/composer/attachment_tray.h"
#include "screens/chat/composer/composer_field.h"
#include "screens/chat/composer/composer_icon_button.h"
#include "screens/chat/composer/pasted_images.h"
#include "screens/chat/composer/round_send_button.h"
#include "screens/chat/composer/staged_file_chip.h"
#include "screens/chat/message_actions_sheet.h"
#include "screens/conversations/chat_pane.h"
#include "screens/conversations/conversation_tab.h"
#include "screens/conversations/conversations_screen.h"
#include "screens/navigator_window.h"
#include "screens/standin_record.h"
#include "services/draft_store.h"
#include "services/notifications.h"
#include "services/storage.h"
#include "session/account_session.h"
#include "session/outbox.h"
#include "session/outbox_file.h"
#include "standin_cable.h"
#include "standin_multipart.h"
#include "standin_server.h"
#include "ui/load_error_view.h"
#include "ui/sheet_menu_row.h"
#include "widgets/chat_timeline_model.h"
#include "widgets/chat_timeline_view.h"
#include "widgets/conversation_list_model.h"
#include "widgets/conversation_list_view.h"

#include <QClipboard>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMimeData>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

using namespace std::chrono_literals;

// Sending from a chat of the running app: the message shows at once and goes whatever becomes
// of the chat's window; a chat that could not load loads once the connection is back; files
// pasted and dropped wait in the tray above the composer and go, with the typed text as their
// caption, in one message.
class ChatSendingTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void aSendShowsAtOnceAndOutlivesItsWindows();
    void anErrorPageLoadsAgainWhenTheConnectionIsBack();
    void aRefusedSendSaysWhyAndAClickSendsItAgain();
    void pastedAndDroppedFilesGoInOneMessageWithTheCaption();
    void foldersAndOversizedFilesAreRefusedAndNoPathIsTyped();
    void stagedFilesComeBackWithTheDraft();

private:
    ConversationsScreen *open();
    ChatScreen *openChat(ConversationsScreen *list, qint64 conversationId);
    QString messagesPath(qint64 conversationId) const;
    QList<QJsonObject> serverMessages(qint64 conversationId) const;
    QList<RecordedRequest> postsTo(qint64 conversationId) const;
    QString writeFile(const QString &name, const QByteArray &bytes);

    std::unique_ptr<StandinServer> m_standin;
    std::unique_ptr<NavigatorWindow> m_window;
    std::unique_ptr<QTemporaryDir> m_folder;
    ServerConfig m_record;
};

void ChatSendingTest::init() {
    m_standin = std::make_unique<StandinServer>();
    QVERIFY(m_standin->listen());
    Storage::useBackends(std::make_shared<MemorySecureStore>(),
                         std::make_shared<MemoryPreferences>());
    Notifications::useNotifier(std::make_shared<SilentNotifier>());
    m_folder = std::make_unique<QTemporaryDir>();
    DraftStore::setFolder(m_folder->filePath("drafts"));
    OutboxFile::setFolder(m_folder->filePath("outbox"));
    PastedImages::setFolder(m_folder->filePath("pasted"));
    m_record = standinRecord(*m_standin);
    TestAwait::await(Storage::upsertServer(m_record));
    m_window = std::make_unique<NavigatorWindow>();
    m_window->window->resize(1280, 800);
}

void ChatSendingTest::cleanup() {
    m_window.reset();
    for (QWidget *window : QApplication::topLevelWidgets())
        if (qobject_cast<ChatWindow *>(window))
            delete window;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Notifications::resetNotifier();
    Storage::resetBackends();
    m_standin.reset();
    PastedImages::setFolder({});
}

ConversationsScreen *ChatSendingTest::open() {
    ConversationsScreen::Tuning tuning;
    tuning.reconnectDelay = 100ms;
    return openConversations(m_window->navigator, m_record, m_record.accounts.first(), tuning);
}

ChatScreen *ChatSendingTest::openChat(ConversationsScreen *list, qint64 conversationId) {
    emit list->tab(0)->view()->tapped(conversationId);
    if (!QTest::qWaitFor([&] { return list->chatPane()->chat() != nullptr; }))
        return nullptr;
    ChatScreen *chat = list->chatPane()->chat();
    return QTest::qWaitFor([&] { return !chat->isLoading(); }) ? chat : nullptr;
}

QString ChatSendingTest::messagesPath(qint64 conversationId) const {
    return QStringLiteral("/api/v1/accounts/%1/conversations/%2/messages")
        .arg(m_record.accounts.first().id)
        .arg(conversationId);
}

QList<QJsonObject> ChatSendingTest::serverMessages(qint64 conversationId) const {
    return m_standin->data().account(m_record.accounts.first().id)->messages.value(conversationId);
}

QList<RecordedRequest> ChatSendingTest::postsTo(qint64 conversationId) const {
    QList<RecordedRequest> found;
    for (const RecordedRequest &request : m_standin->requests())
        if (request.method == "POST" && request.path == messagesPath(conversationId))
            found.append(request);
    return found;
}

QString ChatSendingTest::writeFile(const QString &name, const QByteArray &bytes) {
    const QString path = m_folder->filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return {};
    return path;
}

namespace {

// What a file manager's drag brings: the files' URLs, dropped as a copy.
void drop(QWidget *target, const QStringList &paths) {
    QMimeData data;
    QList<QUrl> urls;
    for (const QString &path : paths)
        urls.append(QUrl::fromLocalFile(path));
    data.setUrls(urls);
    const QPointF at(target->width() / 2.0, target->height() / 2.0);
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton,
                          Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent dropped(at, enter.dropAction(), &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &dropped);
    QVERIFY(dropped.isAccepted());
    // Copied, never moved: the agent's files stay where they are.
    QCOMPARE(dropped.dropAction(), Qt::CopyAction);
}

} // namespace

// Enter puts the reply in the timeline as pending and frees the field at once, while the
// server takes a second to answer; a file follows it. The chat then goes to a window of its
// own, which closes with the main window before either answer: both still arrive, once.
void ChatSendingTest::aSendShowsAtOnceAndOutlivesItsWindows() {
    ConversationsScreen *list = open();
    QTRY_VERIFY(list->isLive());
    const qint64 id = list->tab(0)->model()->idAt(0);
    ChatScreen *chat = openChat(list, id);
    QVERIFY(chat);
    QTRY_VERIFY(chat->isConnected());
    const int before = int(serverMessages(id).size());
    RouteOverride late;
    late.delayMs = 1000;
    m_standin->overrideRoute("POST", messagesPath(id), late);

    ComposerField *field = chat->composer()->field();
    field->setFocus();
    QTest::keyClicks(field, QStringLiteral("resposta curta"));
    QTest::keyClick(field, Qt::Key_Return);
    ChatTimelineModel *model = chat->model();
    const ChatMessage pending = model->at(model->rowCount() - 1);
    QCOMPARE(pending.body, QStringLiteral("resposta curta"));
    QCOMPARE(pending.deliveryStatus, QStringLiteral("progress"));
    QCOMPARE(model->index(model->rowCount() - 1).data(Qt::AccessibleDescriptionRole).toString(),
             QStringLiteral("Enviando"));
    QVERIFY(!chat->composer()->isSending());
    QVERIFY(field->toPlainText().isEmpty());

    const QString path = m_folder->filePath("foto.png");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(256 * 1024, 'x'));
    file.close();
    chat->composer()->_sendFile(path);
    QCOMPARE(model->at(model->rowCount() - 1).attachments.size(), qsizetype(1));
    QPointer<Outbox> outbox = AccountSession::owning(chat->inputs().api)->outbox();
    QCOMPARE(outbox->entries().size(), qsizetype(2));

    chat->popOut();
    QPointer<ChatWindow> window;
    QTRY_VERIFY((window = ChatWindow::find(m_record.id, m_record.accounts.first().id, id)));
    window->close();
    delete window.data();
    m_window.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // The session lives on for its sends, and ends with the last of them.
    QTRY_VERIFY_WITH_TIMEOUT(!outbox, 10000);
    const QList<QJsonObject> after = serverMessages(id);
    QCOMPARE(after.size(), before + 2);
    QCOMPARE(after.at(before).value("content").toString(), QStringLiteral("resposta curta"));
    QCOMPARE(after.at(before + 1).value("attachments").toArray().size(), 1);
}

// The chat opens while the connection is down: its messages get no answer and it shows its
// error page. When the connection comes up, it loads them by itself, without a press of its
// retry.
void ChatSendingTest::anErrorPageLoadsAgainWhenTheConnectionIsBack() {
    ConversationsScreen *list = open();
    QTRY_VERIFY(list->isLive());
    const qint64 id = list->tab(0)->model()->idAt(0);
    m_standin->cable().setRefusing(true);
    m_standin->cable().abortAll();
    QTRY_VERIFY(!list->isLive());
    RouteOverride unanswered;
    unanswered.drop = true;
    m_standin->overrideRoute("GET", messagesPath(id), unanswered);
    ChatScreen *chat = openChat(list, id);
    QVERIFY(chat);
    QCOMPARE(chat->currentPage(), chat->errorView());
    QVERIFY(!chat->isConnected());

    m_standin->clearOverrides();
    m_standin->cable().setRefusing(false);
    QTRY_VERIFY_WITH_TIMEOUT(chat->isConnected(), 10000);
    QTRY_VERIFY(chat->currentPage() == static_cast<QWidget *>(chat->timeline()));
    QVERIFY(!chat->messages().isEmpty());
}

// The server refuses a reply: its row says why to a screen reader as in the sheet, and a plain
// click on it offers "Tentar de novo", which sends it once the server takes it.
void ChatSendingTest::aRefusedSendSaysWhyAndAClickSendsItAgain() {
    ConversationsScreen *list = open();
    QTRY_VERIFY(list->isLive());
    const qint64 id = list->tab(0)->model()->idAt(0);
    ChatScreen *chat = openChat(list, id);
    QVERIFY(chat);
    RouteOverride refusal;
    refusal.status = 422;
    refusal.body = R"({"error":"Contato bloqueado"})";
    m_standin->overrideRoute("POST", messagesPath(id), refusal);
    ComposerField *field = chat->composer()->field();
    QTest::keyClicks(field, QStringLiteral("recusada"));
    QTest::keyClick(field, Qt::Key_Return);
    ChatTimelineModel *model = chat->model();
    const auto lastRow = [model] { return model->index(model->rowCount() - 1); };
    QTRY_COMPARE(lastRow().data(Qt::AccessibleDescriptionRole).toString(),
                 QStringLiteral("Falhou: Contato bloqueado"));

    m_standin->clearOverrides();
    ChatTimelineView *view = chat->timeline();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(lastRow()).center());
    MessageActionsSheet *sheet = nullptr;
    QTRY_VERIFY((sheet = m_window->window->findChild<MessageActionsSheet *>()));
    QCOMPARE(sheet->findChild<QLabel *>(QStringLiteral("failureReason"))->text(),
             QStringLiteral("Não entregue: Contato bloqueado"));
    SheetMenuRow *again = sheet->findChild<SheetMenuRow *>();
    QCOMPARE(again->text(), QStringLiteral("Tentar de novo"));
    again->click();
    const auto sent = [&] {
        int count = 0;
        for (const QJsonObject &message : serverMessages(id))
            count += message.value("content").toString() == QStringLiteral("recusada");
        return count;
    };
    QTRY_COMPARE(sent(), 1);
    QTRY_COMPARE(lastRow().data(Qt::AccessibleDescriptionRole).toString(),
                 QStringLiteral("Enviada"));
}

// A screenshot pasted with Ctrl+V and two files dropped on the timeline wait in the tray; one
// is taken out again; Enter sends the other two with the typed caption in one request.
void ChatSendingTest::pastedAndDroppedFilesGoInOneMessageWithTheCaption() {
    ConversationsScreen *list = open();
    const qint64 id = list->tab(0)->model()->idAt(0);
    ChatScreen *chat = openChat(list, id);
    QVERIFY(chat);
    ChatComposer *composer = chat->composer();
    AttachmentTray *tray = composer->attachmentTray();
    QVERIFY(tray->isHidden());

    QImage screenshot(40, 30, QImage::Format_RGB32);
    screenshot.fill(Qt::red);
    QApplication::clipboard()->setImage(screenshot);
    composer->field()->setFocus();
    QTest::keyClick(composer->field(), Qt::Key_V, Qt::ControlModifier);
    QTRY_COMPARE(tray->chips().size(), 1);
    QCOMPARE(composer->field()->toPlainText(), QString());
    const QString pasted = tray->paths().first();
    QVERIFY2(QFileInfo(pasted).fileName().contains(
                 QRegularExpression(QStringLiteral("^imagem-\\d{8}-\\d{6}\\.png$"))),
             qPrintable(pasted));
    QCOMPARE(QFileInfo(pasted).absolutePath(), QDir(PastedImages::folder()).absolutePath());
#ifndef Q_OS_WIN
    QCOMPARE(QFile::permissions(pasted) & ~(QFile::ReadUser | QFile::WriteUser),
             QFile::ReadOwner | QFile::WriteOwner);
#endif
    QVERIFY(tray->chips().first()->showsThumbnail());

    const QString report = writeFile(QStringLiteral("relatório.pdf"), QByteArray(2048, 'p'));
    const QString notes = writeFile(QStringLiteral("notas.txt"), "texto");
    drop(chat->timeline()->viewport(), {report, notes});
    QCOMPARE(tray->chips().size(), 3);
    QVERIFY(tray->isVisible());
    StagedFileChip *reportChip = tray->chips().at(1);
    QCOMPARE(reportChip->nameText(), QStringLiteral("relatório.pdf"));
    QCOMPARE(reportChip->sizeText(), QStringLiteral("2,0 kB"));
    QVERIFY(!reportChip->showsThumbnail());
    QCOMPARE(composer->actionButton()->iconName(), QStringLiteral("send"));

    QTest::mouseClick(tray->chips().at(2)->removeButton(), Qt::LeftButton);
    QCOMPARE(tray->paths(), (QStringList{pasted, QFileInfo(report).absoluteFilePath()}));

    composer->field()->insertPlainText(QStringLiteral("  veja o erro na tela  "));
    QTest::keyClick(composer->field(), Qt::Key_Return);
    QVERIFY(tray->isEmpty());
    QVERIFY(tray->isHidden());
    QCOMPARE(composer->field()->toPlainText(), QString());
    QTRY_COMPARE(postsTo(id).size(), 1);
    // The server's message, one of both files with the caption, takes the pending row's place.
    QTRY_VERIFY(!chat->messages().isEmpty() && chat->messages().last().id != 0 &&
                chat->messages().last().attachments.size() == 2);
    QCOMPARE(chat->messages().last().body, QStringLiteral("veja o erro na tela"));
    // Sent, the pasted picture is not kept; the agent's own file stays where it was.
    QTRY_VERIFY(!QFile::exists(pasted));
    QVERIFY(QFile::exists(report));

    const RecordedRequest request = postsTo(id).first();
    const auto parts = StandinMultipart::parse(
        request.body, StandinMultipart::boundaryOf(request.header("content-type")));
    QVERIFY(parts);
    QStringList files;
    QHash<QString, QString> fields;
    for (const MultipartPart &part : *parts) {
        if (part.isFile) {
            QCOMPARE(part.name, QStringLiteral("attachments[]"));
            files.append(part.fileName);
        } else {
            fields.insert(part.name, QString::fromUtf8(part.body));
        }
    }
    QCOMPARE(files, (QStringList{QFileInfo(pasted).fileName(), QStringLiteral("relatório.pdf")}));
    QCOMPARE(fields.value("content"), QStringLiteral("veja o erro na tela"));
    QCOMPARE(fields.value("private"), QStringLiteral("false"));
    QVERIFY(!fields.value("echo_id").isEmpty());
}

// A folder, a file past the server's limit and a drop on the text field: refused in the tray
// with the reason, and the field never gets a path typed into it.
void ChatSendingTest::foldersAndOversizedFilesAreRefusedAndNoPathIsTyped() {
    ConversationsScreen *list = open();
    const qint64 id = list->tab(0)->model()->idAt(0);
    ChatScreen *chat = openChat(list, id);
    QVERIFY(chat);
    ChatComposer *composer = chat->composer();
    AttachmentTray *tray = composer->attachmentTray();
    const QString folder = m_folder->filePath(QStringLiteral("fotos"));
    QVERIFY(QDir().mkpath(folder));
    const QString huge = writeFile(QStringLiteral("video.mp4"), "v");
    QVERIFY(QFile::resize(huge, 41 * 1024 * 1024)); // sparse: no real 41 MB written
    const QString fine = writeFile(QStringLiteral("ok.txt"), "ok");

    drop(composer->field()->viewport(), {folder, huge, fine});
    QCOMPARE(composer->field()->toPlainText(), QString());
    QCOMPARE(tray->paths(), QStringList{QFileInfo(fine).absoluteFilePath()});
    QVERIFY(tray->notice().contains(QStringLiteral("«fotos» é uma pasta")));
    QVERIFY(tray->notice().contains(
        QStringLiteral("«video.mp4» passa de 40 MB, o limite de anexos do servidor.")));

    // Files copied in a file manager and pasted go to the tray as well.
    auto *copied = new QMimeData;
    copied->setUrls({QUrl::fromLocalFile(huge)});
    copied->setText(huge);
    QApplication::clipboard()->setMimeData(copied);
    composer->field()->setFocus();
    QTest::keyClick(composer->field(), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(composer->field()->toPlainText(), QString());
    QCOMPARE(tray->chips().size(), 1);
    QVERIFY(tray->notice().contains(QStringLiteral("«video.mp4» passa de 40 MB")));
    QCOMPARE(postsTo(id).size(), 0);
}

// Files staged and not yet sent are part of the draft: the window closes, and the chat opened
// again holds them with the text, and sends them.
void ChatSendingTest::stagedFilesComeBackWithTheDraft() {
    ConversationsScreen *list = open();
    const qint64 id = list->tab(0)->model()->idAt(0);
    ChatScreen *chat = openChat(list, id);
    QVERIFY(chat);
    const QString report = writeFile(QStringLiteral("boleto.pdf"), QByteArray(1024, 'b'));
    drop(chat->timeline()->viewport(), {report});
    QTest::keyClicks(chat->composer()->field(), QStringLiteral("segue o boleto"));
    m_window.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    m_window = std::make_unique<NavigatorWindow>();
    m_window->window->resize(1280, 800);
    list = open();
    chat = openChat(list, id);
    QVERIFY(chat);
    ChatComposer *composer = chat->composer();
    QCOMPARE(composer->attachmentTray()->paths(),
             QStringList{QFileInfo(report).absoluteFilePath()});
    QCOMPARE(composer->field()->toPlainText(), QStringLiteral("segue o boleto"));
    QTest::keyClick(composer->field(), Qt::Key_Return);
    QTRY_COMPARE(postsTo(id).size(), 1);
    QVERIFY(composer->attachmentTray()->isEmpty());
}

QTEST_MAIN(ChatSendingTest)
#include "tst_chat_sending.moc"

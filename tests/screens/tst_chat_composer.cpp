/*
 * Drives the chat composer with clicks and key events, then checks the requests that reach the
 * test server and what the widgets show. Qt Test runs initTestCase() once and init() before each
 * data row, so routes, recorded requests and reload counters start fresh while the server, the API
 * client and the in-memory storage are shared. A typical test sets the server's answer, builds a
 * Host around the shared client, triggers an action, waits for a signal and compares the recorded
 * requests with the widgets. The answer has to be set before the action that asks for it.
 */
#include "common/await_task.h"
#include "platform/memory_preferences.h"
#include "platform/memory_secure_store.h"
#include "screens/chat/composer/canned_entry.h"
#include "screens/chat/composer/canned_panel.h"
#include "screens/chat/composer/composer_field.h"
#include "screens/chat/composer/composer_icon_button.h"
#include "screens/chat/composer/recording_bar.h"
#include "screens/chat/composer/round_send_button.h"
#include "screens/composer_test_host.h"
#include "services/chatwoot_api.h"
#include "services/line_break_setting.h"
#include "services/storage.h"
#include "standin_multipart.h"
#include "standin_server.h"
#include "theme.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QKeyEvent>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

#include <qcoro/qcorotimer.h>

using namespace ComposerTest;

// The recorder's start result is a column type in recorderTroubleIsReported_data(), and test data
// travels through Qt's meta-type system, which has to know the enum.
Q_DECLARE_METATYPE(VoiceRecorder::Start)

class TestChatComposer : public QObject {
    Q_OBJECT

private:
    // Shared by the whole run. Overrides and recorded requests pile up here until init() clears
    // them, so a request count in a test covers that row alone.
    StandinServer m_server;
    // Built in initTestCase(), since the address is known only once the server listens. Each Host
    // gets the raw pointer, so this object has to outlive them.
    std::unique_ptr<ChatwootApi> m_api;
    // Holds the files the picker hands out; the directory goes away with the test object.
    // Recordings are written elsewhere and are removed by the tests themselves.
    QTemporaryDir m_files;
    // Counts the runs of reload(), which sendReloadsUnlessLive() hands to the composer; init()
    // sets it back to zero.
    int m_reloads = 0;
    bool m_sendingDuringReload = false;

    // Sets what the server replies to one method and path. Tests call it after init() has set the
    // default for posted messages and rely on the later call winning. A delay keeps a send open
    // long enough to look at the composer in the middle of it.
    void answer(const QByteArray &method, const QString &path, int status,
                const QByteArray &body = "{}", int delayMs = 0) {
        RouteOverride route;
        route.status = status;
        route.body = body;
        route.delayMs = delayMs;
        m_server.overrideRoute(method, path, route);
    }

    QList<RecordedRequest> sent() const { return ComposerTest::postedMessages(m_server); }

    // The form fields and files of a multipart request: field name -> text, and the files'
    // names under "file".
    static QHash<QString, QString> formOf(const RecordedRequest &request) {
        // Files go under the one key "file" whatever their field is called, and insert() replaces
        // an earlier value, so a second file in the same request would hide the first.
        QHash<QString, QString> form;
        const auto parts = StandinMultipart::parse(
            request.body, StandinMultipart::boundaryOf(request.header("content-type")));
        // A body that can't be parsed gives an empty form. The caller's comparisons then fail on
        // missing fields instead of reading an absent result.
        if (!parts)
            return form;
        for (const MultipartPart &part : *parts)
            form.insert(part.isFile ? QStringLiteral("file") : part.name,
                        part.isFile ? part.fileName : QString::fromUtf8(part.body));
        return form;
    }

    // The server answers the eight responses of cannedList(); the composer loads them.
    bool loadCannedList(Host &host) {
        answer("GET", accountPath + "/canned_responses", 200,
               QJsonDocument(QJsonArray::fromVariantList(
                                 QVariant(QVariant::fromValue(cannedList())).toList()))
                   .toJson());
        // wait() counts only signals that arrive while it runs, so this works because the answer
        // comes back through the event loop after loadCanned() has returned.
        QSignalSpy loaded(host.composer, &ChatComposer::cannedLoaded);
        host.composer->loadCanned();
        return loaded.wait(5000);
    }

    // Puts the file in the temporary directory; the tests use the result as the picker's answer.
    QString writeFile(const QString &name, const QByteArray &bytes) {
        return ComposerTest::writeFile(m_files.filePath(name), bytes);
    }

    // The chat's reload: takes a moment, and notes whether the composer still counted as
    // sending while it ran.
    QCoro::Task<> reload(ChatComposer *composer) {
        ++m_reloads;
        // The pause is what gives the next line its meaning: a composer that started the reload
        // without awaiting it would have ended its send by the time the flag is read.
        co_await QCoro::sleepFor(std::chrono::milliseconds(20));
        m_sendingDuringReload = composer->isSending();
    }

private slots:
    void initTestCase() {
        // Storage is pointed at memory before a composer exists, so the run neither reads nor
        // changes the settings of the machine it runs on.
        Storage::useBackends(std::make_shared<MemorySecureStore>(),
                             std::make_shared<MemoryPreferences>());
        Theme::apply();
        // Listening comes before baseUrl() is read below. A failure here leaves initTestCase()
        // early, and Qt Test then runs none of the tests.
        QVERIFY(m_server.listen());
        QVERIFY(m_files.isValid());
        m_api = std::make_unique<ChatwootApi>(m_server.baseUrl(), m_server.token(), 3);
    }

    // Runs before every data row, not just once per test function. It doesn't touch the storage,
    // so a setting written by one row is still there in the next.
    void init() {
        m_server.clearOverrides();
        m_server.clearRequests();
        // The default after the wipe: a posted message succeeds with an empty JSON object. Tests
        // that need a failure or a delay override it again.
        answer("POST", messagesPath, 200);
        m_reloads = 0;
        m_sendingDuringReload = false;
    }

    // In the "posted" column "-" means that no request may go out, while an empty "field" means
    // the text was taken for sending. Rows that break the line or find nothing to send therefore
    // name the text that must still be there.
    void keysSendOrBreakTheLine_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("selectFrom"); // -1: cursor at the end
        QTest::addColumn<int>("selectTo");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("autoRepeat");
        QTest::addColumn<QString>("posted");   // "-": nothing sent
        QTest::addColumn<QString>("field");    // the field afterwards
        QTest::addColumn<int>("cursor");       // its cursor afterwards, -1: not checked
        QTest::addColumn<bool>("shiftBreaks"); // the setting "Shift+Enter quebra a linha"

        QTest::newRow("Enter sends the trimmed text")
            << "  olá  " << -1 << -1 << int(Qt::Key_Return) << int(Qt::NoModifier) << false << "olá"
            << "" << -1 << false;
        QTest::newRow("keypad Enter sends")
            << "oi" << -1 << -1 << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << false << "oi"
            << "" << -1 << false;
        QTest::newRow("Shift+Enter sends too")
            << "oi" << -1 << -1 << int(Qt::Key_Return) << int(Qt::ShiftModifier) << false << "oi"
            << "" << -1 << false;
        QTest::newRow("Ctrl+Enter sends too")
            << "oi" << -1 << -1 << int(Qt::Key_Return) << int(Qt::ControlModifier) << false << "oi"
            << "" << -1 << false;
        // With the cursor at 2 in "abcd" the break lands between b and c, and the cursor moves
        // past it to 3.
        QTest::newRow("Alt+Enter breaks at the cursor")
            << "abcd" << 2 << 2 << int(Qt::Key_Return) << int(Qt::AltModifier) << false << "-"
            << "ab\ncd" << 3 << false;
        // Positions 1 to 3 select "bc"; the break takes their place, giving "a\nd" with the cursor
        // at 2, just after it.
        QTest::newRow("Alt+Enter replaces the selection")
            << "abcd" << 1 << 3 << int(Qt::Key_Return) << int(Qt::AltModifier) << false << "-"
            << "a\nd" << 2 << false;
        // Differs from the plain Enter row in the auto-repeat flag: a key held down adds line
        // breaks and doesn't send, so holding Enter can't fire off messages.
        QTest::newRow("a held Enter repeats into the field")
            << "ab" << -1 << -1 << int(Qt::Key_Return) << int(Qt::NoModifier) << true << "-"
            << "ab\n"
            << -1 << false;
        // The text is blank once trimmed, so Enter posts nothing. The field keeps its blanks and
        // gains no extra line break either.
        QTest::newRow("blanks send nothing")
            << " \n  " << -1 << -1 << int(Qt::Key_Return) << int(Qt::NoModifier) << false << "-"
            << " \n  " << -1 << false;

        // With the setting on, Shift+Enter breaks the line as Alt+Enter does; Enter still sends.
        QTest::newRow("switch on: Enter still sends")
            << "oi" << -1 << -1 << int(Qt::Key_Return) << int(Qt::NoModifier) << false << "oi"
            << "" << -1 << true;
        QTest::newRow("switch on: Shift+Enter breaks at the cursor")
            << "abcd" << 2 << 2 << int(Qt::Key_Return) << int(Qt::ShiftModifier) << false << "-"
            << "ab\ncd" << 3 << true;
        // The keypad key arrives as Key_Enter with the keypad modifier added, so the Shift check
        // has to hold with other modifiers present. The break goes in at 2, the end of "ab",
        // leaving the cursor at 3.
        QTest::newRow("switch on: Shift+keypad Enter breaks too")
            << "ab" << -1 << -1 << int(Qt::Key_Enter) << int(Qt::ShiftModifier | Qt::KeypadModifier)
            << false << "-"
            << "ab\n"
            << 3 << true;
        QTest::newRow("switch on: Alt+Enter still breaks")
            << "abcd" << 1 << 3 << int(Qt::Key_Return) << int(Qt::AltModifier) << false << "-"
            << "a\nd" << 2 << true;
        QTest::newRow("switch on: Ctrl+Enter sends")
            << "oi" << -1 << -1 << int(Qt::Key_Return) << int(Qt::ControlModifier) << false << "oi"
            << "" << -1 << true;
    }

    void keysSendOrBreakTheLine() {
        QFETCH(QString, typed);
        QFETCH(int, selectFrom);
        QFETCH(int, selectTo);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, autoRepeat);
        QFETCH(QString, posted);
        QFETCH(QString, field);
        QFETCH(int, cursor);
        QFETCH(bool, shiftBreaks);
        // Stored as the settings screen stores it; an open composer follows at once.
        Host host(m_api.get());
        // Written after the Host exists, which proves that an open composer picks up the change.
        // Every row writes its value, false included, because init() doesn't put the setting back.
        TestAwait::await(LineBreakSetting::setShiftEnterBreaks(shiftBreaks));
        QCOMPARE(host.composer->field()->shiftEnterBreaks(), shiftBreaks);
        host.type(typed);
        ComposerField *input = host.composer->field();
        // With -1 the cursor stays where typing left it. Equal positions, such as 2 and 2, give a
        // plain cursor; different ones give a selection, as KeepAnchor holds the first end in
        // place.
        if (selectFrom >= 0) {
            QTextCursor selection = input->textCursor();
            selection.setPosition(selectFrom);
            selection.setPosition(selectTo, QTextCursor::KeepAnchor);
            input->setTextCursor(selection);
        }

        QSignalSpy finished(host.composer, &ChatComposer::sendFinished);
        // Built by hand because QTest::keyClick() has no way to set the auto-repeat flag.
        QKeyEvent press(QEvent::KeyPress, key, Qt::KeyboardModifiers(modifiers), "\r", autoRepeat);
        // sendEvent() returns after the field has handled the key, so isSending() can be checked
        // straight away: the send has to begin within the key press itself.
        QApplication::sendEvent(input, &press);
        if (posted != "-") {
            QVERIFY(host.composer->isSending());
            QVERIFY(finished.wait(5000));
        } else {
            QVERIFY(!host.composer->isSending());
        }

        QCOMPARE(input->toPlainText(), field);
        if (cursor >= 0)
            QCOMPARE(input->textCursor().position(), cursor);
        const QList<RecordedRequest> requests = sent();
        if (posted == "-") {
            QCOMPARE(requests.size(), 0);
        } else {
            QCOMPARE(requests.size(), 1);
            const QJsonObject body = QJsonDocument::fromJson(requests[0].body).object();
            QCOMPARE(body["content"].toString(), posted);
            QCOMPARE(body["message_type"].toString(), QString("outgoing"));
        }
        // The action follows the text: send while there is some, the microphone otherwise.
        const bool blank = field.trimmed().isEmpty();
        QCOMPARE(host.composer->actionButton()->iconName(), QString(blank ? "mic" : "send"));
    }

    void sendingDisablesAndGuards() {
        // The reply takes 200 ms, which leaves the send open while the checks below run and the
        // second text is typed.
        answer("POST", messagesPath, 200, "{}", 200);
        Host host(m_api.get());
        host.type("primeira");
        QSignalSpy finished(host.composer, &ChatComposer::sendFinished);
        QTest::keyClick(host.composer->field(), Qt::Key_Return);
        QVERIFY(host.composer->isSending());
        QVERIFY(host.composer->actionButton()->isBusy());
        QVERIFY(!host.composer->actionButton()->isEnabled());
        QVERIFY(!host.composer->attachButton()->isEnabled());
        QVERIFY(!host.composer->cannedButton()->isEnabled());
        // The note toggle stays usable during a send, unlike the attach, canned and action
        // buttons.
        QVERIFY(host.composer->noteToggle()->isEnabled());
        // The field stays editable, but a second Enter waits for the first send.
        QVERIFY(host.composer->field()->isEnabled());
        host.type("segunda");
        QTest::keyClick(host.composer->field(), Qt::Key_Return);
        QVERIFY(finished.wait(5000));
        // The second Enter was dropped, not queued: one request went out, and "segunda" is still
        // in the field when the first send ends.
        QCOMPARE(sent().size(), 1);
        QCOMPARE(host.composer->text(), QString("segunda"));
        QVERIFY(host.composer->attachButton()->isEnabled());
        QVERIFY(!host.composer->actionButton()->isBusy());
    }

    void fieldGrowsToFourLines() {
        Host host(m_api.get());
        // The heights compared below come from the laid-out field, so the window has to be up
        // first.
        QVERIFY(host.nav.waitForActive());
        ComposerField *input = host.composer->field();
        // The baseline is measured on the empty field; the last check expects the field to shrink
        // back to exactly this height.
        const int oneLine = input->height();
        host.type("um\ndois");
        QTRY_VERIFY(input->height() > oneLine);
        host.type("1\n2\n3\n4");
        const int fourLines = input->height();
        host.type("1\n2\n3\n4\n5\n6\n7");
        // Seven lines are no taller than four, so growth stops there. The comparison uses measured
        // heights and so doesn't depend on the font.
        QCOMPARE(input->height(), fourLines);
        host.type("");
        QCOMPARE(input->height(), oneLine);
    }

    void noteModeGoesWithEverySend_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("note");
        // Five ways to send, each as a reply and as a note, make ten rows. "file", "gallery" and
        // "camera" are also the words compared with what the picker was asked for, so they can't
        // be renamed freely.
        for (const char *path : {"text", "file", "gallery", "camera", "voice"}) {
            QTest::addRow("%s, reply", path) << QString(path) << false;
            QTest::addRow("%s, note", path) << QString(path) << true;
        }
    }

    void noteModeGoesWithEverySend() {
        QFETCH(QString, path);
        QFETCH(bool, note);
        Host host(m_api.get());
        ChatComposer *composer = host.composer;
        // A new composer starts in reply mode, so one click is enough for a note, and the reply
        // rows check that starting state without a click.
        if (note)
            QTest::mouseClick(composer->noteToggle(), Qt::LeftButton);
        QCOMPARE(composer->isPrivateMode(), note);
        QCOMPARE(composer->noteBanner()->isVisibleTo(host.nav.window), note);
        QCOMPARE(composer->noteBanner()->text(), QString("📝 Nota interna (privada)"));
        QCOMPARE(composer->noteToggle()->iconName(), QString(note ? "lock" : "lock_open"));
        QCOMPARE(composer->noteToggle()->iconColor(),
                 note ? QColor(0xCA, 0x8A, 0x04) : QColor(0x94, 0xA3, 0xB8));
        host.picker->answer = writeFile("foto.jpg", "jpeg bytes");

        // The lambda starts the send and sendAndWait() waits for it to end. A failed check inside
        // leaves the lambda alone, not the test function, though Qt Test still records the
        // failure.
        QVERIFY(host.sendAndWait([&] {
            if (path == "text") {
                host.type("nota");
                QTest::keyClick(composer->field(), Qt::Key_Return);
            } else if (path == "voice") {
                QTest::mouseClick(composer->actionButton(), Qt::LeftButton);
                // Recording doesn't have to be running when the click returns, so the test polls
                // for it before it presses the send button of the bar.
                QTRY_VERIFY(composer->isRecording());
                // The banner stays over the recording bar.
                QCOMPARE(composer->noteBanner()->isVisibleTo(host.nav.window), note);
                QTest::mouseClick(composer->recordingBar()->sendButton(), Qt::LeftButton);
            } else {
                host.attachFrom(path == "file"      ? "Arquivo"
                                : path == "gallery" ? "Galeria"
                                                    : "Câmera");
            }
        }));

        const QList<RecordedRequest> requests = sent();
        QCOMPARE(requests.size(), 1);
        if (path == "text") {
            // Text goes out as JSON with a real boolean. Files go as a multipart form, where the
            // same flag is the word "true" or "false", hence the two ways of checking it.
            QCOMPARE(QJsonDocument::fromJson(requests[0].body).object()["private"].toBool(), note);
        } else {
            const QHash<QString, QString> form = formOf(requests[0]);
            QCOMPARE(form["private"], QString(note ? "true" : "false"));
            QCOMPARE(form["message_type"], QString("outgoing"));
            if (path == "voice") {
                QVERIFY(host.recorder->started.startsWith(QDir::tempPath() + "/audio_"));
                QVERIFY(host.recorder->started.endsWith(".m4a"));
                QCOMPARE(form["file"], QFileInfo(host.recorder->started).fileName());
                // The recording lies in the system's temporary directory, outside m_files, so it
                // has to be removed here. The path must be used for the file name check first.
                QFile::remove(host.recorder->started);
            } else {
                QCOMPARE(form["file"], QString("foto.jpg"));
                QCOMPARE(host.picker->asked, QStringList{path});
            }
        }
        // Sending leaves the mode as it was.
        QCOMPARE(composer->isPrivateMode(), note);
        QCOMPARE(host.toast(), QString());
    }

    // The status column holds 200 in the rows that expect no request, so the trouble reported
    // there comes from the composer's own side and not from the server's answer.
    void attachmentTroubleIsReported_data() {
        QTest::addColumn<QString>("source");
        QTest::addColumn<bool>("camera");
        QTest::addColumn<QString>("answer"); // "-": the chooser is cancelled
        QTest::addColumn<int>("status");
        QTest::addColumn<QStringList>("asked");
        QTest::addColumn<int>("requests");
        QTest::addColumn<QString>("toast");
        QTest::newRow("upload refused") << "Arquivo" << true << "doc.pdf" << 500
                                        << QStringList{"file"} << 1 << "Falha ao enviar anexo";
        QTest::newRow("file gone before the upload")
            << "Arquivo" << true << "missing.pdf" << 200 << QStringList{"file"} << 0
            << "Falha ao enviar anexo";
        QTest::newRow("no camera") << "Câmera" << false << "doc.pdf" << 200 << QStringList{} << 0
                                   << "Nenhuma câmera encontrada";
        QTest::newRow("chooser cancelled")
            << "Galeria" << true << "-" << 200 << QStringList{"gallery"} << 0 << "";
    }

    void attachmentTroubleIsReported() {
        QFETCH(QString, source);
        QFETCH(bool, camera);
        QFETCH(QString, answer);
        QFETCH(int, status);
        QFETCH(QStringList, asked);
        QFETCH(int, requests);
        QFETCH(QString, toast);
        // The fetched column named "answer" hides the method of the same name, so the call needs
        // "this->".
        this->answer("POST", messagesPath, status);
        Host host(m_api.get());
        host.picker->camera = camera;
        // Three cases: "missing.pdf" gets a path where no file is written, "-" leaves the picker
        // without an answer as if cancelled, and other names become real files. The row without a
        // camera has a file ready too, which shows that the picker isn't even asked.
        if (answer == "missing.pdf")
            host.picker->answer = m_files.filePath(answer);
        else if (answer != "-")
            host.picker->answer = writeFile(answer, "%PDF");
        host.attachFrom(source);
        // Depth 1 is the chat alone, so this waits until the sheet with the sources has closed.
        // The checks that follow poll as well, since the picker and the upload finish later.
        QTRY_COMPARE(host.nav.navigator->depth(), 1);
        QTRY_COMPARE(host.picker->asked, asked);
        QTRY_COMPARE(host.toast(), toast);
        if (!toast.isEmpty())
            QCOMPARE(SheetProbe::shownToast(host.nav.window)->background(),
                     QColor(0xE1, 0x1D, 0x48));
        QTRY_VERIFY(!host.composer->isSending());
        QCOMPARE(sent().size(), requests);
    }

    void attachmentSheetOffersThreeSources() {
        Host host(m_api.get());
        QTest::mouseClick(host.composer->attachButton(), Qt::LeftButton);
        QTRY_COMPARE(host.nav.navigator->depth(), 2);
        QCOMPARE(SheetProbe::texts<ChoiceRow>(host.nav.navigator->top()),
                 QStringList({"Câmera", "Galeria", "Arquivo"}));
        // Closing the sheet without a choice must not open a chooser; the picker's list of
        // requests stays empty.
        SheetProbe::dismiss(host.nav.navigator);
        QTRY_COMPARE(host.nav.navigator->depth(), 1);
        QVERIFY(host.picker->asked.isEmpty());
    }

    // Enter empties the field at once, so a failure has to give the text back. It returns with its
    // leading blanks and trailing space, although a send posts trimmed text, but not over
    // something typed in the meantime.
    void failedSendGivesTheTextBack_data() {
        QTest::addColumn<QString>("typedMeanwhile");
        QTest::addColumn<QString>("field");
        QTest::newRow("untouched field: the text comes back") << ""
                                                              << "  bom dia\nJoão ";
        QTest::newRow("new text is kept") << "outra coisa"
                                          << "outra coisa";
    }

    void failedSendGivesTheTextBack() {
        QFETCH(QString, typedMeanwhile);
        QFETCH(QString, field);
        // The failure arrives after 100 ms, which leaves time to type the new text while the send
        // is still open.
        answer("POST", messagesPath, 500, "{}", 100);
        Host host(m_api.get());
        host.type("  bom dia\nJoão ");
        QVERIFY(host.sendAndWait([&] {
            QTest::keyClick(host.composer->field(), Qt::Key_Return);
            // Checked inside the lambda, before the server has answered: the field is cleared on
            // the key press, not on success.
            QCOMPARE(host.composer->text(), QString());
            if (!typedMeanwhile.isEmpty())
                host.type(typedMeanwhile);
        }));
        QCOMPARE(host.composer->text(), field);
        QCOMPARE(host.toast(), QString("Falha ao enviar mensagem"));
        QCOMPARE(SheetProbe::shownToast(host.nav.window)->background(), QColor(0xE1, 0x1D, 0x48));
        QVERIFY(!host.composer->isSending());
    }

    void sendReloadsUnlessLive_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("live"); // -1: no live check set, 0: not live, 1: live
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("reloads");
        for (const char *path : {"text", "file"}) {
            QTest::addRow("%s, no live check", path) << QString(path) << -1 << 200 << 1;
            QTest::addRow("%s, cable down", path) << QString(path) << 0 << 200 << 1;
            QTest::addRow("%s, live", path) << QString(path) << 1 << 200 << 0;
            // Not live would normally call for a reload, so the failed status is the one thing
            // left that can explain the zero.
            QTest::addRow("%s, failed", path) << QString(path) << 0 << 500 << 0;
        }
    }

    void sendReloadsUnlessLive() {
        QFETCH(QString, path);
        QFETCH(int, live);
        QFETCH(int, status);
        QFETCH(int, reloads);
        answer("POST", messagesPath, status);
        Host host(m_api.get());
        ChatComposer *composer = host.composer;
        // The lambda just returns the task and isn't a coroutine itself, so its captures needn't
        // survive the suspension; reload() keeps the composer pointer as a parameter in its own
        // frame.
        composer->setReload([this, composer] { return reload(composer); });
        if (live >= 0)
            composer->setLiveCheck([live] { return live == 1; });
        host.picker->answer = writeFile("nota.txt", "texto");
        QVERIFY(host.sendAndWait([&] {
            if (path == "text") {
                host.type("olá");
                QTest::keyClick(composer->field(), Qt::Key_Return);
            } else {
                host.attachFrom("Arquivo");
            }
        }));
        // A send with the live check answering true skips the reload, and m_sendingDuringReload
        // then keeps the false that init() gave it, which is what the next comparison expects.
        QCOMPARE(m_reloads, reloads);
        // The reload is part of the send.
        QCOMPARE(m_sendingDuringReload, reloads > 0);
        QVERIFY(!composer->isSending());
    }

    void cannedPanelFiltersBySlash_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("codes");
        // All eight responses match a lone slash, but the panel stops at six and keeps the list's
        // order.
        QTest::newRow("slash alone: the first six")
            << "/" << QStringList{"bomdia", "boanoite", "obrigado", "prazo", "pix", "troca"};
        // "obrigado" doesn't contain "bom" in its code; it matches through its content, which has
        // "BOM dia". Matches in code and content keep the list's order and aren't grouped.
        QTest::newRow("code or content, any case")
            << "/BOM" << QStringList{"bomdia", "obrigado", "bomfim"};
        QTest::newRow("blanks are part of the filter") << "/a c" << QStringList{"pix", "troca"};
        QTest::newRow("no slash, no panel") << "bom" << QStringList{};
        // The slash has to be the very first character; even one blank before it keeps the panel
        // closed.
        QTest::newRow("slash later in the text") << " /bom" << QStringList{};
        QTest::newRow("nothing matches") << "/zzz" << QStringList{};
    }

    void cannedPanelFiltersBySlash() {
        QFETCH(QString, typed);
        QFETCH(QStringList, codes);
        // The filter is tested on its own first, then through the widget below, so a failure shows
        // whether the matching or the display is at fault.
        QCOMPARE(codesOf(CannedPanel::candidates(cannedList(), typed)), codes);

        Host host(m_api.get());
        QVERIFY(loadCannedList(host));
        QCOMPARE(host.composer->canned().size(), 8);
        host.type(typed);
        CannedPanel *panel = host.composer->cannedPanel();
        // The panel shows exactly when something matches; an empty result hides it instead of
        // leaving an empty box.
        QCOMPARE(panel->isVisibleTo(host.nav.window), !codes.isEmpty());
        QStringList titles;
        for (const CannedEntry *entry : panel->entries())
            titles << entry->text();
        QStringList expected;
        for (const QString &code : codes)
            expected << "/" + code;
        QCOMPARE(titles, expected);
        QVERIFY(panel->height() <= CannedPanel::maxPanelHeight);
    }

    void cannedPanelEntryReplacesTheField() {
        Host host(m_api.get());
        answer("GET", accountPath + "/canned_responses", 200,
               "[{\"short_code\":\"prazo\",\"content\":\"Entrega em 5 dias.\"},"
               "{\"short_code\":\"nulo\",\"content\":null}]");
        QSignalSpy loaded(host.composer, &ChatComposer::cannedLoaded);
        host.composer->loadCanned();
        QVERIFY(loaded.wait(5000));
        host.type("/pra");
        CannedPanel *panel = host.composer->cannedPanel();
        QCOMPARE(panel->entries().size(), 1);
        QTest::mouseClick(panel->entries().first(), Qt::LeftButton);
        QCOMPARE(host.composer->text(), QString("Entrega em 5 dias."));
        // The inserted content is 18 characters long, so the cursor stands at its end, ready for
        // more typing. Choosing an entry fills the field and sends nothing.
        QCOMPARE(host.composer->field()->textCursor().position(), 18);
        QVERIFY(!panel->isVisibleTo(host.nav.window));
        QCOMPARE(sent().size(), 0);
        // A null content reads as empty.
        host.type("/nulo");
        QCOMPARE(panel->entries().size(), 1);
        QCOMPARE(panel->entries().first()->content(), QString());
    }

    // Keys typed into the field while the "/" list shows: the list takes Up, Down, Enter, Tab
    // and Escape; a key closing it leaves the rest to the field.
    void cannedListFromTheKeyboard_data() {
        // The columns are typed, keys, field and posted, as the test fetches them; "-" in the last
        // one means that nothing is sent.
        addKeyTableColumns();

        QTest::newRow("Enter takes the only match, sends nothing")
            << "/hor" << QStringList{"Return"} << "Atendemos das 8h às 18h."
            << "-";
        QTest::newRow("Shift+Enter takes it too")
            << "/pra" << QStringList{"Shift+Return"} << "O prazo de entrega é de 5 dias úteis."
            << "-";
        QTest::newRow("Down moves to the second, keypad Enter takes it")
            << "/bom" << QStringList{"Down", "Enter"} << "Obrigado pelo contato, tenha um BOM dia."
            << "-";
        // "/bom" gives bomdia, obrigado and bomfim. Up from the first goes round to bomfim, whose
        // content Tab then puts in the field.
        QTest::newRow("Up from the first wraps to the last, Tab takes it")
            << "/bom" << QStringList{"Up", "Tab"} << "Fim de semana bom para você!"
            << "-";
        // The list takes the Escape, so the Return that follows reaches the field and sends "/hor"
        // as ordinary text.
        QTest::newRow("Escape closes the list, then Enter sends what is typed")
            << "/hor" << QStringList{"Escape", "Return"} << ""
            << "/hor";
        QTest::newRow("no match, no list: Enter sends") << "/zzz" << QStringList{"Return"} << ""
                                                        << "/zzz";
    }

    void cannedListFromTheKeyboard() {
        QFETCH(QString, typed);
        QFETCH(QStringList, keys);
        QFETCH(QString, field);
        QFETCH(QString, posted);
        Host host(m_api.get());
        QVERIFY(loadCannedList(host));
        QVERIFY(host.nav.waitForActive());
        host.type(typed);
        ComposerField *input = host.composer->field();
        QSignalSpy finished(host.composer, &ChatComposer::sendFinished);
        press(input, keys);
        // The signal may already have come while the keys were being pressed, and wait() would
        // miss that one, so the count is looked at first.
        if (posted != "-")
            QVERIFY(finished.count() > 0 || finished.wait(5000));
        QCOMPARE(input->toPlainText(), field);
        // Escape closed the list, not the screen behind it.
        QCOMPARE(host.nav.navigator->depth(), 1);
        const QList<RecordedRequest> requests = sent();
        if (posted == "-") {
            QCOMPARE(requests.size(), 0);
            QVERIFY(!host.composer->cannedPanel()->isVisibleTo(host.nav.window));
        } else {
            QCOMPARE(requests.size(), 1);
            QCOMPARE(QJsonDocument::fromJson(requests[0].body).object()["content"].toString(),
                     posted);
        }
    }

    void cannedEntryCutsTheContentToTwoLines() {
        // Sixty times eight characters make 480, far more than two lines hold at a width of 300.
        // Resizing is enough to fix that width; the entry isn't shown.
        CannedEntry entry(canned("longo", QString("palavra ").repeated(60)));
        entry.resize(300, 80);
        const QStringList lines = entry.shownContentLines();
        QCOMPARE(lines.size(), 2);
        QVERIFY(lines[1].endsWith("…"));
        CannedEntry shortOne(canned("curto", "Oi"));
        shortOne.resize(300, 80);
        QCOMPARE(shortOne.shownContentLines(), QStringList{"Oi"});
    }

    void cannedSheetInsertsOrSaysThereIsNone_data() {
        QTest::addColumn<bool>("empty");
        QTest::addColumn<int>("status");
        QTest::newRow("none registered") << true << 200;
        // A failed load still emits cannedLoaded, which the test waits for, and the user gets the
        // same message as with an empty list.
        QTest::newRow("list failed to load") << true << 500;
        QTest::newRow("chosen from the sheet") << false << 200;
    }

    void cannedSheetInsertsOrSaysThereIsNone() {
        QFETCH(bool, empty);
        QFETCH(int, status);
        answer("GET", accountPath + "/canned_responses", status,
               empty ? "[]"
                     : "[{\"short_code\":\"oi\",\"content\":\"Olá!\"},"
                       "{\"short_code\":\"tchau\",\"content\":\"Até logo.\"}]");
        Host host(m_api.get());
        QSignalSpy loaded(host.composer, &ChatComposer::cannedLoaded);
        host.composer->loadCanned();
        QVERIFY(loaded.wait(5000));
        host.type("texto digitado antes");
        QCOMPARE(host.composer->cannedButton()->toolTip(), QString("Respostas prontas"));
        QTest::mouseClick(host.composer->cannedButton(), Qt::LeftButton);
        if (empty) {
            // Compared without polling, so the toast has to be there as soon as the click returns.
            // No sheet opens and the typed text stays.
            QCOMPARE(host.toast(), QString("Nenhuma resposta pronta cadastrada"));
            QCOMPARE(host.nav.navigator->depth(), 1);
            QCOMPARE(host.composer->text(), QString("texto digitado antes"));
            return;
        }
        QTRY_COMPARE(host.nav.navigator->depth(), 2);
        QWidget *sheet = host.nav.navigator->top();
        QCOMPARE(SheetProbe::title(sheet), QString("Respostas prontas"));
        const QList<CannedEntry *> entries = SheetProbe::topToBottom<CannedEntry>(sheet);
        QCOMPARE(SheetProbe::texts<CannedEntry>(sheet), QStringList({"/oi", "/tchau"}));
        // The entries are ordered from top to bottom, so index 1 is "/tchau". Its content replaces
        // the whole typed text and isn't inserted at the cursor.
        QTest::mouseClick(entries[1], Qt::LeftButton);
        QTRY_COMPARE(host.nav.navigator->depth(), 1);
        QTRY_COMPARE(host.composer->text(), QString("Até logo."));
        QCOMPARE(sent().size(), 0);
    }

    void fmtRec_data() {
        QTest::addColumn<int>("seconds");
        QTest::addColumn<QString>("shown");
        QTest::newRow("start") << 0 << "0:00";
        QTest::newRow("seconds padded") << 9 << "0:09";
        QTest::newRow("a minute and a quarter") << 75 << "1:15";
        // Minutes keep counting past an hour: 3600 seconds in the next row give "60:00", with no
        // hours part. Seconds are padded to two digits, as in 75 = 60 + 15, shown as "1:15".
        QTest::newRow("minutes not padded") << 600 << "10:00";
        QTest::newRow("an hour") << 3600 << "60:00";
    }

    void fmtRec() {
        QFETCH(int, seconds);
        QFETCH(QString, shown);
        QCOMPARE(RecordingBar::_fmtRec(seconds), shown);
    }

    void recordingCancelledSendsNothing() {
        answer("GET", accountPath + "/canned_responses", 200,
               "[{\"short_code\":\"oi\",\"content\":\"Olá!\"}]");
        Host host(m_api.get());
        ChatComposer *composer = host.composer;
        QSignalSpy loaded(composer, &ChatComposer::cannedLoaded);
        composer->loadCanned();
        QVERIFY(loaded.wait(5000));
        host.type("/");
        QVERIFY(composer->cannedPanel()->isVisibleTo(host.nav.window));
        // The field has to be blank again before the click below, because the action button
        // records only while there is no text and would send "/" otherwise.
        host.type("");

        QTest::mouseClick(composer->actionButton(), Qt::LeftButton);
        QTRY_VERIFY(composer->isRecording());
        QVERIFY(composer->recordingBar()->isVisibleTo(host.nav.window));
        QVERIFY(!composer->composerRow()->isVisibleTo(host.nav.window));
        QCOMPARE(composer->recordingBar()->timeLabel()->text(), QString("0:00"));
        QCOMPARE(composer->recordingBar()->hintLabel()->text(),
                 QString("Gravando áudio… arraste a lixeira p/ cancelar"));
        // The clock ticks once a second.
        QTRY_COMPARE_WITH_TIMEOUT(composer->recordSeconds(), 1, 3000);
        QCOMPARE(composer->recordingBar()->timeLabel()->text(), QString("0:01"));

        QTest::mouseClick(composer->recordingBar()->trashButton(), Qt::LeftButton);
        QTRY_VERIFY(!composer->isRecording());
        // The trash button has to cancel the recorder and not stop it, as the two counters tell
        // apart.
        QCOMPARE(host.recorder->cancels, 1);
        QCOMPARE(host.recorder->stops, 0);
        QVERIFY(composer->composerRow()->isVisibleTo(host.nav.window));
        QVERIFY(!composer->recordingBar()->isVisibleTo(host.nav.window));
        // A request sent by mistake would need a moment to reach the server, so counting at once
        // could miss it.
        QTest::qWait(50);
        QCOMPARE(sent().size(), 0);
        QFile::remove(host.recorder->started);
    }

    void recorderTroubleIsReported_data() {
        QTest::addColumn<VoiceRecorder::Start>("answer");
        QTest::addColumn<QString>("toast");
        QTest::newRow("no microphone")
            << VoiceRecorder::Start::NoMicrophone << "Nenhum microfone encontrado";
        QTest::newRow("microphone refused")
            << VoiceRecorder::Start::PermissionDenied << "Permissão de microfone negada";
        QTest::newRow("recording did not start")
            << VoiceRecorder::Start::Failed << "Não foi possível iniciar a gravação";
    }

    void recorderTroubleIsReported() {
        QFETCH(VoiceRecorder::Start, answer);
        QFETCH(QString, toast);
        Host host(m_api.get());
        // The recorder is told what to answer before the click that asks it. Each of the three
        // results has its own message, and all leave the normal row in place of the recording bar.
        host.recorder->start = answer;
        QTest::mouseClick(host.composer->actionButton(), Qt::LeftButton);
        QTRY_COMPARE(host.toast(), toast);
        QCOMPARE(SheetProbe::shownToast(host.nav.window)->background(), QColor(0xE1, 0x1D, 0x48));
        QVERIFY(!host.composer->isRecording());
        QVERIFY(host.composer->composerRow()->isVisibleTo(host.nav.window));
        // The button works again: a second press asks the recorder once more.
        host.recorder->started.clear();
        host.recorder->start = VoiceRecorder::Start::Recording;
        QTest::mouseClick(host.composer->actionButton(), Qt::LeftButton);
        QTRY_VERIFY(host.composer->isRecording());
        // Cancelling ends the recording before the Host goes out of scope, and the count below
        // confirms that neither attempt sent a message.
        QTest::mouseClick(host.composer->recordingBar()->trashButton(), Qt::LeftButton);
        QTRY_VERIFY(!host.composer->isRecording());
        QFile::remove(host.recorder->started);
        QCOMPARE(sent().size(), 0);
    }
};

// Supplies main() with the application object that the widgets need. The moc file is included
// after it because the class with Q_OBJECT is declared in this source file and not in a header.
QTEST_MAIN(TestChatComposer)
#include "tst_chat_composer.moc"

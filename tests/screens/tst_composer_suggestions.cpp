/*
 * Drives the composer's suggestion panel and emoji picker as a user would, with key presses and
 * clicks, then checks three results: the text in the field, the messages recorded by an in-process
 * server, and what the timeline would read out. The server and the in-memory storage live for the
 * whole run, so recorded requests are cleared before each test while recently used emoji carry
 * over from one test to the next. The composer tests build a fresh host, type, check the panel,
 * and only then press the key that takes a suggestion or sends. The last test needs no server and
 * saves and restores a draft on bare text fields.
 */
#include "common/await_task.h"
#include "models/chat_message.h"
#include "platform/memory_preferences.h"
#include "platform/memory_secure_store.h"
#include "screens/chat/composer/draft_keeper.h"
#include "screens/chat/composer/emoji_catalog.h"
#include "screens/chat/composer/emoji_picker.h"
#include "screens/chat/composer/mention_format.h"
#include "screens/chat/composer/suggestion_entry.h"
#include "screens/chat/composer/suggestion_panel.h"
#include "screens/composer_test_host.h"
#include "services/chatwoot_api.h"
#include "services/draft_store.h"
#include "services/storage.h"
#include "standin_server.h"
#include "theme.h"
#include "widgets/chat_timeline_model.h"
#include "widgets/whatsapp_text_layout.h"

#include <QApplication>
#include <QJsonDocument>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>

using namespace ComposerTest;

// What the composer suggests for the word being typed (emoji after ":", colleagues after "@" in
// a note), taken with the keys or the mouse, and the emoji picker.
class TestComposerSuggestions : public QObject {
    Q_OBJECT

private:
    // Shared by the tests and declared before the client that talks to it, so the client is
    // destroyed first.
    StandinServer m_server;
    // Built in initTestCase, since the address is known only once the server listens. The mention
    // test uses a client of its own, for account 1.
    std::unique_ptr<ChatwootApi> m_api;

    QList<RecordedRequest> sent() const { return ComposerTest::postedMessages(m_server); }

    // Titles come in row order, so an index into this list is also the index into the panel's
    // rows; the click test relies on that.
    static QStringList titlesOf(const SuggestionPanel *panel) {
        QStringList titles;
        for (const SuggestionRow *row : panel->rows())
            titles << row->text();
        return titles;
    }

private slots:
    void initTestCase() {
        Theme::apply();
        QVERIFY(m_server.listen());
        m_api = std::make_unique<ChatwootApi>(m_server.baseUrl(), m_server.token(), 3);
        // Preferences stay in memory, so the emoji remembered by the picker neither come from the
        // user's settings nor end up in them.
        Storage::useBackends(std::make_shared<MemorySecureStore>(),
                             std::make_shared<MemoryPreferences>());
    }

    // Qt Test runs this before each test function and again before each row of a data table, so
    // request counts start from zero in every row. The canned answer lets a send finish
    // successfully with an empty JSON object.
    void init() {
        m_server.clearRequests();
        RouteOverride stored;
        stored.status = 200;
        stored.body = "{}";
        m_server.overrideRoute("POST", messagesPath, stored);
    }

    // The build's list holds Unicode's emoji in keyboard order with CLDR's Portuguese names.
    void catalogHasPortugueseNames() {
        const EmojiCatalog &catalog = EmojiCatalog::instance();
        QVERIFY(catalog.all().size() > 1500);
        QCOMPARE(catalog.all().first().glyph, QString("😀"));
        const Emoji *thumbsUp = catalog.find("👍");
        QVERIFY(thumbsUp);
        QCOMPARE(thumbsUp->name, QString("polegar para cima"));
        QCOMPARE(catalog.find("🇧🇷")->name, QString("bandeira: Brasil"));
        // Accents and case do not matter; the name's start ranks first.
        const QList<const Emoji *> hearts = catalog.search("CORACAO", 3);
        // The search has more than enough matches for the limit of 3 and stops there. The query
        // has neither cedilla nor tilde, yet the names found below do.
        QCOMPARE(hearts.size(), 3);
        for (const Emoji *heart : hearts)
            QVERIFY2(heart->name.startsWith("coração"), qPrintable(heart->name));
        // Skin-tone variants are not offered one by one.
        QVERIFY(!catalog.find("👍🏽"));
    }

    // Each row gives the typed text, the keys pressed, the text left in the field and the content
    // posted. A posted value of "-" means that nothing may be sent, which tells it apart from an
    // empty message.
    void colonOffersEmojiFromTheKeyboard_data() {
        addKeyTableColumns();

        QTest::newRow("Enter takes the best match in place of the word")
            << "Valeu :polegar" << QStringList{"Return"} << "Valeu 👍"
            << "-";
        QTest::newRow("Down and Tab take the next one")
            << ":polegar" << QStringList{"Down", "Tab"} << "👎"
            << "-";
        // Return has two meanings: with the panel open it takes a suggestion, with the panel
        // closed it sends. Escape must therefore close the panel and leave the typed word alone.
        QTest::newRow("Escape closes, Enter then sends the text as typed")
            << "ok :polegar" << QStringList{"Escape", "Return"} << ""
            << "ok :polegar";
        QTest::newRow("a time is not a trigger") << "às 10:30" << QStringList{"Return"} << ""
                                                 << "às 10:30";
        QTest::newRow("a smiley is not a search") << "oi :))" << QStringList{"Return"} << ""
                                                  << "oi :))";
        QTest::newRow("one letter is not enough") << "obs :a" << QStringList{"Return"} << ""
                                                  << "obs :a";
    }

    void colonOffersEmojiFromTheKeyboard() {
        QFETCH(QString, typed);
        QFETCH(QStringList, keys);
        QFETCH(QString, field);
        QFETCH(QString, posted);
        Host host(m_api.get());
        QVERIFY(host.nav.waitForActive());
        host.type(typed);
        SuggestionPanel *panel = host.composer->typedPanel();
        // The panel should be open if a suggestion is about to be taken or Escape is about to
        // close it. For "às 10:30" the posted text is not "-" and the first key is Return, so it
        // must be hidden.
        QCOMPARE(panel->isVisibleTo(host.nav.window), posted == "-" || keys.first() == "Escape");
        // Set up before the keys are pressed, so a send that finishes during the key press is
        // still counted.
        QSignalSpy finished(host.composer, &ChatComposer::sendFinished);
        press(host.composer->field(), keys);
        // The count is looked at first because wait() only notices signals that arrive after it is
        // called.
        if (posted != "-")
            QVERIFY(finished.count() > 0 || finished.wait(5000));
        QCOMPARE(host.composer->text(), field);
        // Still one screen deep: the keys, Escape included, did not reach the navigator as a
        // request to go back.
        QCOMPARE(host.nav.navigator->depth(), 1);
        const QList<RecordedRequest> requests = sent();
        QCOMPARE(requests.size(), posted == "-" ? 0 : 1);
        if (posted != "-")
            QCOMPARE(QJsonDocument::fromJson(requests[0].body).object()["content"].toString(),
                     posted);
        QVERIFY(!panel->isVisibleTo(host.nav.window));
    }

    void clickedEmojiGoesWhereTheWordWas() {
        Host host(m_api.get());
        QVERIFY(host.nav.waitForActive());
        host.type("antes :coracao depois");
        QTextCursor cursor = host.composer->field()->textCursor();
        // Puts the cursor right after the word, at 6 + 8 = 14, with " depois" behind it. The
        // suggestion must replace the word before the cursor and leave the rest.
        cursor.setPosition(QString("antes :coracao").size());
        host.composer->field()->setTextCursor(cursor);
        SuggestionPanel *panel = host.composer->typedPanel();
        QTRY_VERIFY(panel->isVisibleTo(host.nav.window));
        QVERIFY(titlesOf(panel).size() <= 6);
        QVERIFY(titlesOf(panel)[1].startsWith("coração"));
        // Copied before the click, which closes the panel. The second row is used so that taking
        // the first by default would show up as a failure.
        const QString glyph = static_cast<SuggestionEntry *>(panel->rows()[1])->glyph();
        QTest::mouseClick(panel->rows()[1], Qt::LeftButton);
        QCOMPARE(host.composer->text(), "antes " + glyph + " depois");
        // The word began at 6, after "antes ", and the cursor lands behind the emoji. Sizes are in
        // UTF-16 units, so one emoji may count as two or more.
        QCOMPARE(host.composer->field()->textCursor().position(), 6 + glyph.size());
        QVERIFY(host.composer->field()->hasFocus());
        QVERIFY(!panel->isVisibleTo(host.nav.window));
    }

    // The picker inserts at the cursor, searches by Portuguese name, and shows the emoji used
    // last before all others.
    void pickerInsertsAtTheCursorAndRemembers() {
        Host host(m_api.get());
        QVERIFY(host.nav.waitForActive());
        host.type("ab");
        QTextCursor cursor = host.composer->field()->textCursor();
        // Between "a" and "b", so that inserting at the end of the text would be caught.
        cursor.setPosition(1);
        host.composer->field()->setTextCursor(cursor);
        QCOMPARE(host.composer->emojiButton()->accessibleName(), QString("Emoji"));

        QTest::mouseClick(host.composer->emojiButton(), Qt::LeftButton);
        auto *picker = qobject_cast<EmojiPicker *>(QApplication::activePopupWidget());
        QVERIFY(picker);
        // Every emoji, once (those used in the tests before come first).
        QCOMPARE(picker->shown().size(), EmojiCatalog::instance().all().size());
        QTest::keyClicks(picker->searchField(), "bandeira bras");
        QCOMPARE(picker->shown(), QStringList{"🇧🇷"});
        QTest::keyClick(picker->searchField(), Qt::Key_Return);
        QTRY_VERIFY(!QApplication::activePopupWidget());
        QCOMPARE(host.composer->text(), QString("a🇧🇷b"));

        QTest::mouseClick(host.composer->emojiButton(), Qt::LeftButton);
        // Looked up again, since the first popup has closed and its pointer must not be reused.
        picker = qobject_cast<EmojiPicker *>(QApplication::activePopupWidget());
        QVERIFY(picker);
        // Retried because the remembered emoji are read from storage asynchronously and may reach
        // the picker after it opens.
        QTRY_COMPARE(picker->shown().first(), QString("🇧🇷"));
        // A used emoji moves to the front; it is not listed a second time in its usual place.
        QCOMPARE(picker->shown().count("🇧🇷"), 1);
        picker->close();
        const QStringList stored =
            TestAwait::await(Storage::preferenceTexts(QStringLiteral("ruv_recent_emoji")));
        QCOMPARE(stored.first(), QString("🇧🇷"));
    }

    // "@" in a note offers the account's agents and teams (the demo account: Bruno Carvalho,
    // the team "suporte" of Ana, the signed-in agent, and two more). Sent as a note, the
    // mentions go as the server reads them and it notifies; a mention switched to a reply goes
    // as the plain name. Either way the timeline reads names, never links.
    void mentionsGoAsTheServerReadsThem_data() {
        QTest::addColumn<bool>("note");
        QTest::addColumn<QString>("posted");
        QTest::newRow("a note") << true
                                << "Oi [@Bruno Carvalho](mention://user/3/Bruno%20Carvalho) e "
                                   "[@suporte](mention://team/1/suporte) veja";
        QTest::newRow("turned into a reply") << false << "Oi @Bruno Carvalho e @suporte veja";
    }

    void mentionsGoAsTheServerReadsThem() {
        QFETCH(bool, note);
        QFETCH(QString, posted);
        ChatwootApi api(m_server.baseUrl(), m_server.token(), 1);
        StandinAccount *account = m_server.data().account(1);
        // The account outlives each row, so notifications left by the note row would otherwise be
        // counted in the reply row.
        account->notifications.clear();
        Host host(&api, 1);
        QVERIFY(host.nav.waitForActive());
        ComposerField *field = host.composer->field();
        SuggestionPanel *panel = host.composer->typedPanel();
        field->setFocus();
        // A reply to the customer offers no one.
        QTest::keyClicks(field, "@bru");
        QVERIFY(!panel->isVisibleTo(host.nav.window));
        field->clear();

        QTest::mouseClick(host.composer->noteToggle(), Qt::LeftButton);
        QVERIFY(host.composer->isPrivateMode());
        field->setFocus();
        QTest::keyClicks(field, "Oi @bru");
        // Waits for the first suggestion; the second mention, below, is compared as soon as it is
        // typed.
        QTRY_VERIFY(panel->isVisibleTo(host.nav.window));
        QCOMPARE(titlesOf(panel), QStringList{"Bruno Carvalho"});
        QTest::keyClick(field, Qt::Key_Return);
        // Typed without a leading space: taking a mention adds one after the name, which gives "Oi
        // @Bruno Carvalho e @suporte veja". The capitals show that case is ignored.
        QTest::keyClicks(field, "e @SUP");
        QCOMPARE(titlesOf(panel), QStringList{"suporte"});
        QTest::keyClick(field, Qt::Key_Tab);
        QTest::keyClicks(field, "veja");
        QCOMPARE(host.composer->text(), QString("Oi @Bruno Carvalho e @suporte veja"));
        QCOMPARE(sent().size(), 0);

        // Switching modes after the mentions were taken leaves the visible text as it is; only the
        // posted form changes, from links to plain names.
        if (!note)
            QTest::mouseClick(host.composer->noteToggle(), Qt::LeftButton);
        QVERIFY(host.sendAndWait([&] { QTest::keyClick(field, Qt::Key_Return); }));
        const QString path = QStringLiteral("/api/v1/accounts/1/conversations/1/messages");
        QList<RecordedRequest> posts;
        for (const RecordedRequest &request : m_server.requests())
            if (request.method == "POST" && request.path == path)
                posts << request;
        QCOMPARE(posts.size(), 1);
        const QJsonObject body = QJsonDocument::fromJson(posts[0].body).object();
        QCOMPARE(body["content"].toString(), posted);
        QCOMPARE(body["private"].toBool(), note);
        // The team holds the signed-in agent: the server tells of the mention.
        QCOMPARE(account->notifications.size(), note ? 1 : 0);
        if (note)
            QCOMPARE(account->notifications.first()["notification_type"].toString(),
                     QString("conversation_mention"));

        // Read back as the timeline shows and speaks it.
        const ChatMessage stored = ChatMessage::fromJson(account->messages.value(1).last());
        QCOMPARE(stored.body, posted);
        // Both rows must end in this same text: the note's links are reduced to their names, and
        // the reply has no links to reduce.
        QCOMPARE(WhatsAppTextLayout::style(stored.body, Qt::black, 1.0).text,
                 QString("Oi @Bruno Carvalho e @suporte veja"));
        ChatTimelineModel model;
        model.setMessages({stored});
        QVERIFY(model.index(0)
                    .data(Qt::AccessibleTextRole)
                    .toString()
                    .contains("Oi @Bruno Carvalho e @suporte veja"));
    }

    // A note left unsent keeps its mentions: the chat opened again sends them as mentions.
    void aDraftKeepsItsMentions() {
        QTemporaryDir drafts;
        DraftStore::setFolder(drafts.path());
        const DraftStore::Key key{QStringLiteral("servidor"), 1, 5};
        const MentionText::Mention bruno{MentionText::Mention::Kind::User, 3, "Bruno Carvalho"};
        {
            // The inner scope destroys the first field and its keeper, so what the second field
            // shows can only come from the stored draft.
            QPlainTextEdit field;
            DraftKeeper keeper(&field, key);
            QTextCursor cursor = field.textCursor();
            cursor.insertText("Oi ");
            MentionFormat::insert(cursor, bruno);
            cursor.insertText("veja");
            field.setTextCursor(cursor);
            keeper.write();
        }
        QPlainTextEdit field;
        // Constructing the keeper on the same key is what fills the field; no separate load call
        // follows.
        DraftKeeper keeper(&field, key);
        QCOMPARE(field.toPlainText(), QString("Oi @Bruno Carvalho veja"));
        // Plain text alone would look right even if the mention had become ordinary characters.
        // Asking for the link form proves that its kind and id were restored too.
        QCOMPARE(MentionFormat::content(field.document(), true),
                 "Oi " + MentionText::link(bruno) + " veja");
        QCOMPARE(field.textCursor().position(), int(field.toPlainText().size()));
    }
};

// Runs the slots in the order they are declared, within one QApplication. The include below it is
// needed because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(TestComposerSuggestions)
#include "tst_composer_suggestions.moc"

/*
 * Drives the form for a conversation's custom attributes through its widgets, with a local test
 * server answering the requests. Before a test runs, init() seeds that server, builds a client and
 * a navigator window, and pushes a plain widget so that the screen has something to return to. The
 * test then calls open(), which pushes the screen and waits for its load to end. From there the
 * tests click and type, and judge the result by the navigator's top widget, the toast text and the
 * requests the server recorded. Overrides for the load must be in place before open(), those for
 * the save before the click.
 */
#include "contacts_fixture.h"
#include "navigator_window.h"
#include "screens/chat/conversation_fields_screen.h"
#include "screens/common/custom_fields_form.h"
#include "screens/common/form_load_pages.h"
#include "screens/common/primary_button.h"
#include "services/chatwoot_api.h"
#include "theme.h"
#include "ui/load_error_view.h"
#include "ui/section_caption.h"

#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

using namespace ContactsFixture;

class ConversationFieldsScreenTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        Theme::apply();
        QVERIFY(m_server.listen());
    }
    void init();
    void cleanup();

    void savesTheConversationAttributes_data();
    void savesTheConversationAttributes();
    void withoutDefinitionsTheSaveStays();
    void aRefusedSaveKeepsTheScreen();
    void aFailedLoadOffersARetryInsteadOfTheForm();

private:
    ConversationFieldsScreen *open();
    QString caption() const;

    StandinServer m_server;
    // The screen receives this client as a raw pointer, so the client has to outlive the window
    // that shows the screen.
    std::unique_ptr<ChatwootApi> m_api;
    std::unique_ptr<NavigatorWindow> m_window;
    // Tells a finished save from a refused one: after success this widget is on top again, after a
    // refusal the screen still is.
    QWidget *m_below = nullptr;
    ConversationFieldsScreen *m_screen = nullptr;
    qint64 m_conversationId = 0;
    QString m_conversationPath;
};

void ConversationFieldsScreenTest::init() {
    m_server.clearOverrides();
    fill(m_server);
    // A reference into the server's own data, so the edits below change what the server will
    // answer, with no request involved.
    StandinAccount &account = *m_server.data().account(1);
    account.customAttributeDefinitions.append(
        definition("priority", "list", "conversation_attribute"));
    account.customAttributeDefinitions.last()["attribute_values"] = QJsonArray{"alta", "baixa"};
    QJsonObject &conversation = account.conversations.first();
    // "order" has a field in the form, while "stale" has no definition and so no field. A save
    // that collected just the form's fields would lose "stale".
    conversation["custom_attributes"] = QJsonObject{{"order", 41}, {"stale", "x"}};
    m_conversationId = conversation["id"].toInteger();
    m_conversationPath = QStringLiteral("/conversations/%1").arg(m_conversationId);
    m_api = std::make_unique<ChatwootApi>(m_server.baseUrl(), m_server.token(), 1);
    m_window = std::make_unique<NavigatorWindow>();
    m_below = new QWidget;
    m_window->navigator->push(m_below);
    // Lets the request checks in a test start from an empty record.
    m_server.clearRequests();
}

void ConversationFieldsScreenTest::cleanup() {
    // The window goes before the client, because the screen inside it still holds the client's raw
    // pointer. m_screen is cleared as well, since it would otherwise point at a screen from the
    // previous test.
    m_window.reset();
    m_screen = nullptr;
    m_api.reset();
}

ConversationFieldsScreen *ConversationFieldsScreenTest::open() {
    m_screen = new ConversationFieldsScreen(m_api.get(), m_conversationId);
    // The spy exists before the push because the push can start the load, and a load that ends
    // during the push would go unseen. For the same reason wait() runs only when nothing was
    // recorded yet: it waits for a further signal and would sit out its timeout.
    QSignalSpy loaded(m_screen, &ConversationFieldsScreen::loadFinished);
    m_window->navigator->push(m_screen);
    if (loaded.isEmpty())
        loaded.wait();
    return m_screen;
}

QString ConversationFieldsScreenTest::caption() const {
    auto *found = m_screen->findChild<SectionCaption *>();
    return found ? found->text() : QString();
}

void ConversationFieldsScreenTest::savesTheConversationAttributes_data() {
    QTest::addColumn<bool>("edit");
    QTest::addColumn<QJsonObject>("sent");
    // The server replaces the whole set: every attribute the conversation had goes back, the one
    // without a definition included, with the agent's change over it; a never-set key is not
    // sent.
    QTest::newRow("untouched: as loaded") << false << QJsonObject{{"order", 41}, {"stale", "x"}};
    QTest::newRow("edited: merged over what it had")
        << true << QJsonObject{{"order", 412}, {"stale", "x"}};
}

void ConversationFieldsScreenTest::savesTheConversationAttributes() {
    QFETCH(bool, edit);
    QFETCH(QJsonObject, sent);
    open();
    QCOMPARE(m_screen->pages()->page(), FormLoadPages::Page::Form);
    // Contact definitions never appear here.
    QCOMPARE(caption(), QStringLiteral("CAMPOS DA CONVERSA (2)"));
    QVERIFY(!m_screen->fieldsForm()->controlFor("plan"));
    // The key is typed after the loaded text, so 41 becomes 412, and the body must carry it as a
    // number, as the data row expects.
    if (edit)
        QTest::keyClicks(m_screen->fieldsForm()->controlFor("order"), "2");

    QTest::mouseClick(m_screen->saveButton(), Qt::LeftButton);
    QTRY_COMPARE(m_window->navigator->top(), m_below);
    QCOMPARE(toastText(m_window->window), QStringLiteral("✓ Campos da conversa salvos"));
    const QList<RecordedRequest> saves =
        requestsTo(m_server, "POST", m_conversationPath + "/custom_attributes");
    // One click must give exactly one request, so a doubled save fails here even if both bodies
    // are right.
    QCOMPARE(saves.size(), 1);
    QCOMPARE(bodyOf(saves.first())["custom_attributes"].toObject(), sent);
}

void ConversationFieldsScreenTest::withoutDefinitionsTheSaveStays() {
    m_server.data().account(1)->customAttributeDefinitions.clear();
    open();
    QCOMPARE(caption(), QStringLiteral("CAMPOS DA CONVERSA (0)"));
    auto *none = m_screen->findChild<QLabel *>("noCustomFields");
    QVERIFY(none && none->isVisible());
    QVERIFY(m_screen->saveButton()->isEnabled());
}

void ConversationFieldsScreenTest::aRefusedSaveKeepsTheScreen() {
    open();
    // The override names the POST path alone, so a reload of the definitions would still be
    // answered normally.
    answer(m_server, "POST", m_conversationPath + "/custom_attributes", 500);
    QTest::mouseClick(m_screen->saveButton(), Qt::LeftButton);
    QTRY_VERIFY(!toastText(m_window->window).isEmpty());
    QVERIFY(toastText(m_window->window).contains("500"));
    // The button has to leave its busy state, or the agent could not try the save again from the
    // screen that stayed open.
    QTRY_VERIFY(!m_screen->saveButton()->isBusy());
    QCOMPARE(m_window->navigator->top(), m_screen);
}

// Saving the empty form of a failed load would wipe the conversation's attributes.
void ConversationFieldsScreenTest::aFailedLoadOffersARetryInsteadOfTheForm() {
    answer(m_server, "GET", "/custom_attribute_definitions", 500);
    open();
    QCOMPARE(m_screen->pages()->page(), FormLoadPages::Page::Failed);
    // The absence is checked twice: the accessor gives null, and no primary button exists anywhere
    // below the screen, hidden ones included.
    QCOMPARE(m_screen->saveButton(), nullptr);
    QVERIFY(m_screen->findChildren<PrimaryButton *>().isEmpty());

    m_server.clearOverrides();
    // A fresh spy is needed because the one in open() ended with that call. It is set up before
    // the click so that the retry's signal cannot be missed.
    QSignalSpy loaded(m_screen, &ConversationFieldsScreen::loadFinished);
    QTest::mouseClick(m_screen->pages()->errorView()->retryButton(), Qt::LeftButton);
    QVERIFY(loaded.wait());
    QCOMPARE(m_screen->pages()->page(), FormLoadPages::Page::Form);
    QVERIFY(m_screen->saveButton());
}

QTEST_MAIN(ConversationFieldsScreenTest)
#include "tst_conversation_fields_screen.moc"

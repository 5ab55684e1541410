#include "contacts_fixture.h"
#include "fault_matrix.h"
#include "navigator_window.h"
#include "screens/chat/conversation_fields_screen.h"
#include "screens/common/custom_fields_form.h"
#include "screens/common/form_load_pages.h"
#include "screens/common/primary_button.h"
#include "screens/contacts/contact_label_bar.h"
#include "screens/contacts/contact_screen.h"
#include "screens/contacts/contacts_screen.h"
#include "theme.h"
#include "ui/sheet_menu_row.h"
#include "ui/toggle_chip.h"
#include "widgets/contact_list_model.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

using FaultMatrix::Fault;

// Every request of the contacts list and of one contact, answered with each kind of failure:
// the screen settles the way its failure handling says and the stand-in's records stay as
// they were.
class ContactFaultsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        Theme::apply();
        QVERIFY(m_server.listen());
    }
    void init();
    void cleanup();

    void contactsList_data();
    void contactsList();
    void contactScreen_data();
    void contactScreen();
    void conversationFields_data();
    void conversationFields();

private:
    ContactScreen *openContact();

    // Declared ahead of the client and the window, so it is destroyed after them.
    StandinServer m_server;
    std::unique_ptr<ChatwootApi> m_api;
    std::unique_ptr<NavigatorWindow> m_window;
};

// Qt Test calls this before each data row, not just once per test function, so a fault or an edit
// made by one row is gone before the next. Old overrides are dropped before the fixture is filled,
// so anything the fixture registers stays in place.
void ContactFaultsTest::init() {
    m_server.clearOverrides();
    ContactsFixture::fill(m_server);
    // With short deadlines a request that is left unanswered can fail within the five seconds that
    // the QTRY macros wait by default.
    m_api = std::make_unique<ChatwootApi>(m_server.baseUrl(), m_server.token(), 1,
                                          FaultMatrix::shortDeadlines());
    m_window = std::make_unique<NavigatorWindow>();
    // A blank page lies at the bottom of the stack, so the screen under test is pushed over
    // something and leaving it would change top().
    m_window->navigator->push(new QWidget);
    m_server.clearRequests();
}

void ContactFaultsTest::cleanup() {
    // The screens were given the raw pointer from m_api, so the window that holds them goes first;
    // the other order would leave them with a dangling client.
    m_window.reset();
    m_api.reset();
}

void ContactFaultsTest::contactsList_data() {
    QTest::addColumn<QString>("request");
    // The enum travels as an int and is cast back with Fault(fault) in the test body.
    QTest::addColumn<int>("fault");
    for (const char *request : {"first load", "search", "labels"})
        for (const auto &[name, fault] : FaultMatrix::all())
            QTest::addRow("%s, %s", request, name) << QString::fromLatin1(request) << int(fault);
}

// A failed load stops the spinner and keeps the list that was on show (none on the first
// load); failed labels leave the chip row hidden. Nothing is ever announced.
void ContactFaultsTest::contactsList() {
    QFETCH(QString, request);
    QFETCH(int, fault);
    const QString path = request == u"first load" ? "/contacts"
                         : request == u"search"   ? "/contacts/search"
                                                  : "/labels";
    FaultMatrix::inject(m_server, "GET", ContactsFixture::accountPath + path, Fault(fault));
    // Taken before the screen exists, so the comparison at the end covers all that the screen did
    // to the records.
    const QByteArray before = FaultMatrix::snapshot(m_server);

    ServerConfig server;
    server.url = m_server.baseUrl();
    auto *screen = new ContactsScreen(m_api.get(), server, 1, nullptr, true);
    // Both spies are in place before the push, so a signal sent during it is caught too. The two
    // loads may end in either order, hence the wait for both.
    QSignalSpy loaded(screen, &ContactsScreen::loadFinished);
    QSignalSpy labels(screen, &ContactsScreen::labelsFinished);
    m_window->navigator->push(screen);
    QTRY_VERIFY(!loaded.isEmpty() && !labels.isEmpty());

    // The list is empty only when its own load failed. With a fault on the search or the labels
    // the first load works and shows the fixture's 3 contacts.
    int shown = request == u"first load" ? 0 : 3;
    if (request == u"search") {
        QCOMPARE(screen->model()->rowCount(), 3);
        // The spy already holds the first load. Emptied, it makes the next wait stand for the
        // search alone.
        loaded.clear();
        QTest::keyClicks(screen->searchField(), "Ana");
        QTRY_VERIFY(!loaded.isEmpty());
    }
    QVERIFY(!screen->isLoading());
    QVERIFY(!FaultMatrix::spinning(m_window->window));
    QCOMPARE(screen->model()->rowCount(), shown);
    QCOMPARE(screen->labelBar()->isVisibleTo(screen), request != u"labels");
    QVERIFY(FaultMatrix::toastText(m_window->window).isEmpty());
    QCOMPARE(FaultMatrix::snapshot(m_server), before);
}

void ContactFaultsTest::contactScreen_data() {
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("toast"); // empty: the error's own text, not a success
    QTest::addColumn<int>("fault");
    struct Request {
        const char *name;
        QByteArray method;
        QString path;
        QString toast;
    };
    // The first four requests fail while the screen opens, the others after a click on the form,
    // and the test body branches on that. /contacts/1 occurs under GET, PUT and DELETE, so the
    // method has to be matched as well as the path.
    const QList<Request> requests = {
        {"load contact", "GET", "/contacts/1", {}},
        {"load definitions", "GET", "/custom_attribute_definitions", {}},
        {"load labels", "GET", "/labels", {}},
        {"load contact labels", "GET", "/contacts/1/labels", {}},
        {"save contact", "PUT", "/contacts/1", {}},
        {"save labels", "POST", "/contacts/1/labels", {}},
        {"delete", "DELETE", "/contacts/1", "Falha ao excluir"},
        {"list inboxes", "GET", "/contacts/1/contactable_inboxes",
         "Não foi possível listar canais"},
        {"start conversation", "POST", "/conversations", "Não foi possível iniciar a conversa"},
    };
    for (const Request &request : requests)
        for (const auto &[name, fault] : FaultMatrix::all())
            QTest::addRow("%s, %s", request.name, name)
                << request.method << request.path << request.toast << int(fault);
}

// Opens contact 1 and returns when its load has ended, well or badly. A timeout only warns, since
// QVERIFY by default expands to a bare return and cannot be used in a function that returns a
// value; the caller's isLoading() check then fails the row.
ContactScreen *ContactFaultsTest::openContact() {
    ServerConfig server;
    server.url = m_server.baseUrl();
    server.token = m_server.token();
    server.agentId = 9;
    auto *screen = new ContactScreen(m_api.get(), 1, server, 1, nullptr, true);
    QSignalSpy loaded(screen, &ContactScreen::loadFinished);
    m_window->navigator->push(screen);
    if (loaded.isEmpty() && !loaded.wait())
        qWarning("the contact screen did not finish loading");
    return screen;
}

// A failed load shows the retry page with nothing to save; a failed write shows its red toast
// and leaves the screen open with the edits; the contact on the server is untouched.
void ContactFaultsTest::contactScreen() {
    QFETCH(QByteArray, method);
    QFETCH(QString, path);
    QFETCH(QString, toast);
    QFETCH(int, fault);
    const QString reachable = QStringLiteral("/contacts/1/contactable_inboxes");
    // Starting a conversation lists the channels first, so that list gets a working answer with
    // one inbox. For the row that tests the list itself, the fault is laid over the same route
    // afterwards.
    if (path == reachable || path == u"/conversations")
        ContactsFixture::answer(
            m_server, "GET", reachable, 200,
            "{\"payload\":[{\"source_id\":\"5511\",\"inbox\":{\"id\":4,\"name\":\"WhatsApp\"}}]}");
    FaultMatrix::inject(m_server, method, ContactsFixture::accountPath + path, Fault(fault));
    const QByteArray before = FaultMatrix::snapshot(m_server);
    Navigator *navigator = m_window->navigator;

    ContactScreen *screen = openContact();
    QVERIFY(!screen->isLoading());
    QVERIFY(!FaultMatrix::spinning(m_window->window));
    // The channels are a GET too, but they are asked for by a click and not by the opening, so
    // that row goes on to the form.
    if (method == "GET" && path != reachable) {
        QCOMPARE(screen->pages()->page(), FormLoadPages::Page::Failed);
        QCOMPARE(screen->saveButton(), nullptr);
        QVERIFY(FaultMatrix::toastText(m_window->window).isEmpty());
        QCOMPARE(FaultMatrix::snapshot(m_server), before);
        return;
    }
    QCOMPARE(screen->pages()->page(), FormLoadPages::Page::Form);

    // Both save rows press the same button. The labels row changes the name and a chip, so the
    // contact's PUT succeeds first and the labels' POST then meets the fault.
    if (method == "PUT" || path == u"/contacts/1/labels") {
        screen->nameField()->setText("Outra");
        // Labels are saved only when they changed.
        if (path == u"/contacts/1/labels")
            QTest::mouseClick(screen->labelChips().at(0), Qt::LeftButton);
        QTest::mouseClick(screen->saveButton(), Qt::LeftButton);
    } else if (method == "DELETE") {
        // The button opens a confirmation over the screen, and the second click has to wait until
        // that is on top.
        QTest::mouseClick(screen->deleteButton(), Qt::LeftButton);
        QTRY_VERIFY(navigator->top() != screen);
        QTest::mouseClick(ContactsFixture::buttonNamed(navigator->top(), "Excluir"),
                          Qt::LeftButton);
    } else {
        QTest::mouseClick(screen->startButton(), Qt::LeftButton);
        // With the channels listed, a sheet comes up and its first row, the one inbox answered
        // above, starts the conversation. When the list fails there is no sheet to wait for.
        if (path == u"/conversations") {
            QTRY_VERIFY(navigator->top() != screen);
            QTest::mouseClick(SheetProbe::topToBottom<SheetMenuRow>(navigator->top()).first(),
                              Qt::LeftButton);
        }
    }
    QTRY_VERIFY(!FaultMatrix::toastText(m_window->window).isEmpty());
    // Read once and kept, since the toast may be gone by the time the later checks run.
    const QString shown = FaultMatrix::toastText(m_window->window);
    // A write whose answer carries nothing the screen needs was done once the server said 200,
    // whatever the body: only a request that needs the reply fails on a broken one.
    const bool bodyOnly = Fault(fault) == Fault::Truncated || Fault(fault) == Fault::WrongShape;
    // True for listing the inboxes and starting a conversation, whose replies carry data the
    // screen needs. So a truncated 200 to the PUT counts as saved, while a truncated 200 to the
    // start of a conversation must still show its failure sentence.
    const bool replyRead = !toast.isEmpty() && method != "DELETE";
    const bool savesLabels = path == u"/contacts/1/labels";
    if (bodyOnly && !replyRead) {
        QVERIFY(!FaultMatrix::spinning(m_window->window));
        // In the labels row the contact's new name was really saved before the fault, so the
        // snapshot would differ there.
        if (!savesLabels)
            QCOMPARE(FaultMatrix::snapshot(m_server), before);
        return;
    }
    // A refusal may carry the server's reason after the screen's sentence.
    if (toast.isEmpty())
        QVERIFY2(!shown.startsWith(u"✓"), qPrintable(shown));
    else
        QVERIFY2(shown == toast || shown.startsWith(toast + QStringLiteral(": ")),
                 qPrintable(shown));
    // The screen stays, settled, with what was typed.
    QTRY_COMPARE(navigator->top(), screen);
    QTRY_VERIFY(!screen->isSaving());
    QVERIFY(!screen->saveButton()->isBusy());
    QVERIFY(!FaultMatrix::spinning(m_window->window));
    const bool edited = method == "PUT" || savesLabels;
    QCOMPARE(screen->nameField()->text(), QString::fromUtf8(edited ? "Outra" : "Ana Souza"));
    // No chip was touched in this row and the contact's save failed, so no labels may be sent.
    if (method == "PUT")
        QCOMPARE(ContactsFixture::requestsTo(m_server, "POST", "/contacts/1/labels").size(), 0);
    if (method != "GET") {
        // Turns the next comparison into an expected failure for this one row; Continue lets the
        // checks after it run. Should the count become one, Qt Test reports an unexpected pass.
        if (Fault(fault) == Fault::Dropped && method == "DELETE")
            QEXPECT_FAIL("", FaultMatrix::deleteResentAfterDrop, Continue);
        QCOMPARE(ContactsFixture::requestsTo(m_server, method, path).size(), 1);
    }
    if (savesLabels) {
        // The contact itself went first and was saved; its labels are as they were.
        QCOMPARE(m_server.data().account(1)->contactLabels.value(1),
                 (QStringList{"legado", "vip"}));
        return;
    }
    QCOMPARE(FaultMatrix::snapshot(m_server), before);
}

void ContactFaultsTest::conversationFields_data() {
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QString>("path"); // below the conversation, or the account
    QTest::addColumn<int>("fault");
    // %1 stands for the conversation's id, which is filled in by the test body: the data function
    // runs before the first init() has put the fixture in place.
    const QList<std::tuple<const char *, QByteArray, QString>> requests = {
        {"load definitions", "GET", "/custom_attribute_definitions"},
        {"load conversation", "GET", "/conversations/%1"},
        {"save", "POST", "/conversations/%1/custom_attributes"},
    };
    for (const auto &[request, method, path] : requests)
        for (const auto &[name, fault] : FaultMatrix::all())
            QTest::addRow("%s, %s", request, name) << method << path << int(fault);
}

// A failed load offers the retry and nothing to save; a failed save keeps the screen and its
// edits with a red toast; the conversation's attributes on the server stay as they were.
void ContactFaultsTest::conversationFields() {
    QFETCH(QByteArray, method);
    QFETCH(QString, path);
    QFETCH(int, fault);
    StandinAccount &account = *m_server.data().account(1);
    const qint64 conversationId = account.conversations.first()["id"].toInteger();
    // replace() changes the string it is called on, hence the copy. The definitions path has no %1
    // and passes through unchanged.
    const QString resolved = QString(path).replace("%1", QString::number(conversationId));
    FaultMatrix::inject(m_server, method, ContactsFixture::accountPath + resolved, Fault(fault));
    const QByteArray before = FaultMatrix::snapshot(m_server);

    auto *screen = new ConversationFieldsScreen(m_api.get(), conversationId);
    QSignalSpy loaded(screen, &ConversationFieldsScreen::loadFinished);
    m_window->navigator->push(screen);
    QVERIFY(!loaded.isEmpty() || loaded.wait());
    QVERIFY(!screen->isLoading());
    QVERIFY(!FaultMatrix::spinning(m_window->window));
    if (method == "GET") {
        QCOMPARE(screen->pages()->page(), FormLoadPages::Page::Failed);
        QCOMPARE(screen->saveButton(), nullptr);
        QVERIFY(FaultMatrix::toastText(m_window->window).isEmpty());
        QCOMPARE(FaultMatrix::snapshot(m_server), before);
        return;
    }
    QTest::keyClicks(screen->fieldsForm()->controlFor("order"), "7");
    QTest::mouseClick(screen->saveButton(), Qt::LeftButton);
    QTRY_VERIFY(!FaultMatrix::toastText(m_window->window).isEmpty());
    QVERIFY(!FaultMatrix::spinning(m_window->window));
    // Checked before the early return, so it covers the 200 answers too: an overridden route
    // replies without applying the write.
    QCOMPARE(FaultMatrix::snapshot(m_server), before);
    if (Fault(fault) == Fault::Truncated || Fault(fault) == Fault::WrongShape)
        return; // the server said 200: saved, whatever the body
    QVERIFY(!FaultMatrix::toastText(m_window->window).startsWith(u"✓"));
    QCOMPARE(m_window->navigator->top(), screen);
    QTRY_VERIFY(!screen->saveButton()->isBusy());
    // The typed "7" has to come back as a JSON number; a string value would not compare equal.
    QCOMPARE(screen->customAttributes().value("order"), QJsonValue(7));
    QCOMPARE(ContactsFixture::requestsTo(m_server, "POST", resolved).size(), 1);
}

// Creates the application object that widgets need and runs the private slots. The .moc include
// after it is needed because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(ContactFaultsTest)
#include "tst_faults_contacts.moc"

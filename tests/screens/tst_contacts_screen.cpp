/*
 * Drives a ContactsScreen against a local HTTP server and checks which list request each search,
 * label choice or return causes, and which names are shown afterwards. open() pushes the screen
 * and waits for both the contacts and the label chips. The tests then type or click, wait for
 * loadFinished, and compare contactLoads() with the names in the model. Search and label filter
 * exclude each other, and much of the checking concerns which of the two wins. One test needs no
 * screen and reads the rows straight from JSON.
 */
#include "contacts_fixture.h"
#include "navigator_window.h"
#include "screens/contacts/contact_label_bar.h"
#include "screens/contacts/contact_screen.h"
#include "screens/contacts/contacts_screen.h"
#include "services/chatwoot_api.h"
#include "theme.h"
#include "ui/chip.h"
#include "widgets/contact_list_model.h"
#include "widgets/contact_row.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QLineEdit>
#include <QListView>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

using namespace ContactsFixture;

// The server is shared by all the tests, with its overrides and record cleared in init(); the
// client, window and screen are new for each.
class ContactsScreenTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        Theme::apply();
        QVERIFY(m_server.listen());
    }
    void init();
    void cleanup();

    void rowsReadTheContact_data();
    void rowsReadTheContact();
    void searchWaitsForTheLastKeystroke_data();
    void searchWaitsForTheLastKeystroke();
    void labelChipsFilterAndGiveWayToTheSearch();
    void withoutLabelsThereIsNoChipRow_data();
    void withoutLabelsThereIsNoChipRow();
    void aFailedLoadKeepsTheList();
    void anOlderLoadNeverReplacesANewerOne();
    void returningFromAContactReloadsTheSameFilter();
    void aDeletedContactLeavesTheReloadedList();

private:
    // The flag is handed on to the contact screens opened from the list, where it decides whether
    // there is a delete button.
    ContactsScreen *open(bool canDelete = true);
    QStringList shownNames() const;
    QStringList chipTexts() const;
    QString checkedChip() const;
    void typeAndWait(const QString &text);

    StandinServer m_server;
    std::unique_ptr<ChatwootApi> m_api;
    std::unique_ptr<NavigatorWindow> m_window;
    // Null until open() runs, and replaced if a test calls open() again. The helpers below
    // dereference it unchecked.
    ContactsScreen *m_screen = nullptr;
};

// Nothing is pushed here, so the list becomes the navigator's first entry and a contact opened
// from it makes the depth 2.
void ContactsScreenTest::init() {
    m_server.clearOverrides();
    fill(m_server);
    m_api = std::make_unique<ChatwootApi>(m_server.baseUrl(), m_server.token(), 1);
    m_window = std::make_unique<NavigatorWindow>();
    m_server.clearRequests();
}

void ContactsScreenTest::cleanup() {
    // Before the API client, which the screens in the window hold as a raw pointer.
    m_window.reset();
    m_screen = nullptr;
    m_api.reset();
}

// Contacts and labels load separately and may finish in either order, so both signals are awaited.
// A timeout gives a warning and the test goes on, to fail at its own checks.
ContactsScreen *ContactsScreenTest::open(bool canDelete) {
    ServerConfig server;
    server.url = m_server.baseUrl();
    server.agentId = 1;
    m_screen = new ContactsScreen(m_api.get(), server, 1, nullptr, canDelete);
    QSignalSpy loaded(m_screen, &ContactsScreen::loadFinished);
    QSignalSpy labels(m_screen, &ContactsScreen::labelsFinished);
    m_window->navigator->push(m_screen);
    if (!QTest::qWaitFor([&] { return !loaded.isEmpty() && !labels.isEmpty(); }))
        qWarning("the contacts screen did not finish loading");
    return m_screen;
}

// Reads the display text from the model in row order, so the result does not depend on scrolling
// or on what has been painted.
QStringList ContactsScreenTest::shownNames() const {
    QStringList names;
    for (int row = 0; row < m_screen->model()->rowCount(); ++row)
        names << m_screen->model()->index(row).data().toString();
    return names;
}

QStringList ContactsScreenTest::chipTexts() const {
    QStringList texts;
    for (const Chip *chip : m_screen->labelBar()->chips())
        texts << chip->text();
    return texts;
}

QString ContactsScreenTest::checkedChip() const {
    for (const Chip *chip : m_screen->labelBar()->chips())
        if (chip->isChecked())
            return chip->text();
    return {};
}

// Returns at the first loadFinished after the typing. A failed QVERIFY leaves just this helper:
// the test is marked as failed, but its function carries on.
void ContactsScreenTest::typeAndWait(const QString &text) {
    QSignalSpy loaded(m_screen, &ContactsScreen::loadFinished);
    QTest::keyClicks(m_screen->searchField(), text);
    QVERIFY(loaded.wait());
}

void ContactsScreenTest::rowsReadTheContact_data() {
    QTest::addColumn<QJsonObject>("contact");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("subtitle");
    QTest::addColumn<QString>("letter");
    // The letter is the first of the name in upper case, accents kept: "élida" gives "É".
    QTest::newRow("named, with phone")
        << QJsonObject{{"name", "élida"}, {"phone_number", "+5511"}} << "élida"
        << "+5511"
        << "É";
    QTest::newRow("no name") << QJsonObject{{"phone_number", "+5511"}} << "Sem nome"
                             << "+5511"
                             << "S";
    // The thirteen digits are grouped as country, area and number; the short +5511 in the rows
    // above stays as it is.
    QTest::newRow("Brazilian mobile, grouped")
        << QJsonObject{{"name", "Sérgio"}, {"phone_number", "+5515987678959"}} << "Sérgio"
        << "+55 15 98767-8959"
        << "S";
    // A null name counts as missing and becomes "Sem nome", with the letter "S" taken from that
    // text. The empty string in the next row stays empty and gives "?".
    QTest::newRow("null name") << QJsonObject{{"name", QJsonValue()}} << "Sem nome"
                               << "sem telefone"
                               << "S";
    QTest::newRow("empty name, empty phone")
        << QJsonObject{{"name", ""}, {"phone_number", ""}} << ""
        << "sem telefone"
        << "?";
}

void ContactsScreenTest::rowsReadTheContact() {
    QFETCH(QJsonObject, contact);
    QFETCH(QString, name);
    QFETCH(QString, subtitle);
    QFETCH(QString, letter);
    const ContactRow row = ContactRow::of(contact);
    QCOMPARE(row.name, name);
    QCOMPARE(row.subtitle, subtitle);
    QCOMPARE(row.letter, letter);

    // The accessible text joins the two lines of the row, as in "élida, +5511"; with an empty name
    // it starts with the comma.
    ContactListModel model;
    model.setContacts({contact});
    QCOMPARE(model.index(0).data(Qt::AccessibleTextRole).toString(), name + ", " + subtitle);
}

void ContactsScreenTest::searchWaitsForTheLastKeystroke_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("request");
    QTest::addColumn<QStringList>("names");
    QTest::newRow("a name") << "sou"
                            << "GET /contacts/search?q=sou&page=1" << QStringList{"Ana Souza"};
    // The blanks go before the request is built: "  lima " asks for q=lima.
    QTest::newRow("trimmed") << "  lima "
                             << "GET /contacts/search?q=lima&page=1" << QStringList{"Bruno Lima"};
    // Blanks alone trim to nothing, which asks for the full list and not for a search with an
    // empty q.
    QTest::newRow("only blanks list all") << "   "
                                          << "GET /contacts?page=1&sort=-last_activity_at"
                                          << QStringList{"Ana Souza", "Sem nome", "Bruno Lima"};
}

void ContactsScreenTest::searchWaitsForTheLastKeystroke() {
    QFETCH(QString, typed);
    QFETCH(QString, request);
    QFETCH(QStringList, names);
    open();
    // Opening the screen makes one load, unfiltered and sorted by latest activity. It is the
    // baseline that the rows below change.
    QCOMPARE(contactLoads(m_server), QStringList{"GET /contacts?page=1&sort=-last_activity_at"});
    QCOMPARE(shownNames(), (QStringList{"Ana Souza", "Sem nome", "Bruno Lima"}));
    m_server.clearRequests();

    QSignalSpy loaded(m_screen, &ContactsScreen::loadFinished);
    QTest::keyClicks(m_screen->searchField(), typed);
    // Nothing is sent while the agent types.
    QCOMPARE(contactLoads(m_server), QStringList());
    QVERIFY(loaded.wait());
    // Several keystrokes, one request: each key restarts the wait, and the text of the last one is
    // what is searched.
    QCOMPARE(contactLoads(m_server), QStringList{request});
    QCOMPARE(shownNames(), names);
    // The list has to be the visible page, not the one with the empty text.
    QCOMPARE(m_screen->currentPage(), m_screen->view());
}

void ContactsScreenTest::labelChipsFilterAndGiveWayToTheSearch() {
    open();
    QCOMPARE(chipTexts(), (QStringList{"Todos", "vip", "bug"}));
    QCOMPARE(checkedChip(), QStringLiteral("Todos"));
    m_server.clearRequests();

    // A label chosen while a search is pending: the field empties and only the label counts.
    QSignalSpy loaded(m_screen, &ContactsScreen::loadFinished);
    QTest::keyClicks(m_screen->searchField(), "bru");
    QTest::mouseClick(m_screen->labelBar()->chips().at(1), Qt::LeftButton);
    QCOMPARE(m_screen->searchField()->text(), QString());
    QVERIFY(loaded.wait());
    // Outlasts the search delay, so a search for "bru" still pending after the click would have
    // been sent by now and would show as a second load.
    QTest::qWait(ContactsScreen::searchDelayMs + 100);
    QCOMPARE(contactLoads(m_server), QStringList{"POST /contacts/filter?page=1"});
    const QJsonObject condition =
        bodyOf(requestsTo(m_server, "POST", "/contacts/filter").first())["payload"][0].toObject();
    QCOMPARE(condition["values"].toArray(), QJsonArray{"vip"});
    QCOMPARE(shownNames(), QStringList{"Ana Souza"});
    QCOMPARE(checkedChip(), QStringLiteral("vip"));
    QCOMPARE(m_screen->selectedLabel(), std::optional<QString>("vip"));

    // Typing clears the label once the search runs.
    m_server.clearRequests();
    typeAndWait("li");
    QCOMPARE(contactLoads(m_server), QStringList{"GET /contacts/search?q=li&page=1"});
    QCOMPARE(checkedChip(), QStringLiteral("Todos"));
    QCOMPARE(m_screen->selectedLabel(), std::nullopt);

    // "Todos" after a label: the search field was emptied, so all contacts.
    QSignalSpy filtered(m_screen, &ContactsScreen::loadFinished);
    QTest::mouseClick(m_screen->labelBar()->chips().at(2), Qt::LeftButton);
    QVERIFY(filtered.wait());
    QCOMPARE(shownNames(), QStringList{"Bruno Lima"});
    m_server.clearRequests();
    QTest::mouseClick(m_screen->labelBar()->chips().at(0), Qt::LeftButton);
    QTRY_COMPARE(shownNames().size(), 3);
    QCOMPARE(contactLoads(m_server), QStringList{"GET /contacts?page=1&sort=-last_activity_at"});

    // A screen reader's toggle action chooses a chip as a press does; on the chosen chip it
    // leaves it chosen.
    const auto toggle = [](Chip *chip) {
        QAccessibleInterface *reader = QAccessible::queryAccessibleInterface(chip);
        reader->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    };
    QSignalSpy byReader(m_screen, &ContactsScreen::loadFinished);
    toggle(m_screen->labelBar()->chips().at(1));
    QVERIFY(byReader.wait());
    QCOMPARE(checkedChip(), QStringLiteral("vip"));
    QCOMPARE(m_screen->selectedLabel(), std::optional<QString>("vip"));
    QCOMPARE(shownNames(), QStringList{"Ana Souza"});
    // A plain checkable button would untick itself here. The chip stays chosen, and the wait after
    // it shows that the list is loaded once more.
    toggle(m_screen->labelBar()->chips().at(1));
    QCOMPARE(checkedChip(), QStringLiteral("vip"));
    QVERIFY(byReader.wait());
}

void ContactsScreenTest::withoutLabelsThereIsNoChipRow_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::newRow("no labels") << 200 << QByteArray("{\"payload\":[]}");
    QTest::newRow("labels refused") << 500 << QByteArray("{}");
}

void ContactsScreenTest::withoutLabelsThereIsNoChipRow() {
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    // Set before open(), because the labels are requested as the screen loads.
    answer(m_server, "GET", "/labels", status, body);
    open();
    // isHidden() tells whether the bar itself was hidden, whatever the state of its parents. The
    // contacts still load in both rows.
    QVERIFY(m_screen->labelBar()->isHidden());
    QCOMPARE(shownNames().size(), 3);
}

void ContactsScreenTest::aFailedLoadKeepsTheList() {
    open();
    // Refuses the search alone, so the three contacts from the first load are in the list when the
    // failure comes.
    answer(m_server, "GET", "/contacts/search", 500);
    typeAndWait("ana");
    QVERIFY(!m_screen->isLoading());
    QCOMPARE(shownNames().size(), 3);
    QCOMPARE(SheetProbe::shownToast(m_window->window), nullptr);

    // A failed first load shows the empty text.
    m_window = std::make_unique<NavigatorWindow>();
    answer(m_server, "GET", "/contacts", 500);
    open();
    QCOMPARE(m_screen->currentPage()->objectName(), QStringLiteral("contactsEmpty"));
}

void ContactsScreenTest::anOlderLoadNeverReplacesANewerOne() {
    open();
    // The label filter answers late, after the search typed behind it.
    answer(m_server, "POST", "/contacts/filter", 200,
           "{\"payload\":[{\"id\":3,\"name\":\"Bruno Lima\"}]}", 900);
    QTest::mouseClick(m_screen->labelBar()->chips().at(2), Qt::LeftButton);
    QVERIFY(m_screen->isLoading());
    typeAndWait("sou");
    QCOMPARE(shownNames(), QStringList{"Ana Souza"});
    // The delay began at the chip click, before the search, so waiting its full length again makes
    // sure that the late reply has come. Bruno Lima must not replace Ana Souza.
    QTest::qWait(900);
    QCOMPARE(shownNames(), QStringList{"Ana Souza"});
    QVERIFY(!m_screen->isLoading());
}

void ContactsScreenTest::returningFromAContactReloadsTheSameFilter() {
    open(false);
    QTest::mouseClick(m_screen->labelBar()->chips().at(1), Qt::LeftButton);
    QTRY_COMPARE(shownNames(), QStringList{"Ana Souza"});
    m_server.clearRequests();

    QListView *view = m_screen->view();
    // An item view takes its mouse events on the viewport, and visualRect() is in viewport
    // coordinates, so the click goes there and not to the view.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                      view->visualRect(m_screen->model()->index(0)).center());
    auto *contact = qobject_cast<ContactScreen *>(m_window->navigator->top());
    QVERIFY(contact);
    QCOMPARE(m_window->navigator->depth(), 2);
    // Opened from the list without the right to delete.
    QCOMPARE(contact->deleteButton(), nullptr);
    // Made after the click but before the event loop runs again, so the contact's replies cannot
    // have arrived and the signal is not missed.
    QSignalSpy loaded(contact, &ContactScreen::loadFinished);
    QVERIFY(loaded.wait());
    QCOMPARE(contact->nameField()->text(), QStringLiteral("Ana Souza"));
    QVERIFY(contact->startButton());

    m_window->navigator->pop();
    // Coming back repeats the label filter, not the full list. The exact comparison also shows
    // that the reload happens once.
    QTRY_COMPARE(contactLoads(m_server), QStringList{"POST /contacts/filter?page=1"});
}

void ContactsScreenTest::aDeletedContactLeavesTheReloadedList() {
    open(true);
    QListView *view = m_screen->view();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                      view->visualRect(m_screen->model()->index(0)).center());
    auto *contact = qobject_cast<ContactScreen *>(m_window->navigator->top());
    QVERIFY(contact);
    QSignalSpy loaded(contact, &ContactScreen::loadFinished);
    QVERIFY(loaded.wait());
    QVERIFY(contact->deleteButton());

    // Has to exist before the deletion, since the list may reload as soon as the contact screen
    // closes.
    QSignalSpy reloaded(m_screen, &ContactsScreen::loadFinished);
    QTest::mouseClick(contact->deleteButton(), Qt::LeftButton);
    QTRY_VERIFY(m_window->navigator->top() != contact);
    QWidget *dialog = m_window->navigator->top();
    QVERIFY(buttonNamed(dialog, "Cancelar"));
    QTest::mouseClick(buttonNamed(dialog, "Excluir"), Qt::LeftButton);
    QTRY_COMPARE(m_window->navigator->top(), m_screen);
    QCOMPARE(toastText(m_window->window), QStringLiteral("Contato excluído"));
    // Checks the count instead of calling wait(), because the reload may have finished while the
    // lines above were polling.
    QTRY_VERIFY(!reloaded.isEmpty());
    QCOMPARE(shownNames(), (QStringList{"Sem nome", "Bruno Lima"}));
}

QTEST_MAIN(ContactsScreenTest)
#include "tst_contacts_screen.moc"

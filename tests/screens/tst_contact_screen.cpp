/*
 * Drives a ContactScreen inside a navigator window against a local HTTP server, checking both what
 * the agent sees and which requests leave the screen. For each test, init() fills the server and
 * pushes a plain widget, open() pushes the contact screen above it and waits for the load. The
 * test then clicks, polls the navigator's top or the toast for the outcome, and compares the
 * recorded requests. A reply set with answer() has to be in place before the action that triggers
 * its request. Clearing the record just before an action keeps the load's own requests out of the
 * comparison.
 */
#include "contacts_fixture.h"
#include "navigator_window.h"
#include "screens/chat/chat_screen.h"
#include "screens/common/custom_fields_form.h"
#include "screens/common/form_load_pages.h"
#include "screens/common/primary_button.h"
#include "screens/contacts/contact_screen.h"
#include "services/chatwoot_api.h"
#include "theme.h"
#include "ui/avatar.h"
#include "ui/load_error_view.h"
#include "ui/section_caption.h"
#include "ui/sheet_menu_row.h"
#include "ui/toast.h"
#include "ui/toggle_chip.h"

#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

using namespace ContactsFixture;

namespace {

// Goes to answer() and requestsTo() as it is, without the account prefix; a recorded path carries
// that prefix, so direct comparisons put accountPath in front.
const QString contactPath = QStringLiteral("/contacts/1");

} // namespace

// One server instance serves all the tests, while the API client, window and screen are built anew
// for each, so a test may leave its screen in whatever state it ends in.
class ContactScreenTest : public QObject {
    Q_OBJECT

private slots:
    // The server starts listening once, because init() needs its base URL. If listen() fails, Qt
    // Test runs none of the test functions.
    void initTestCase() {
        Theme::apply();
        QVERIFY(m_server.listen());
    }
    void init();
    void cleanup();

    void showsTheLoadedContact_data();
    void showsTheLoadedContact();
    void saveSendsTheContactThenItsLabels_data();
    void saveSendsTheContactThenItsLabels();
    void aRefusedSaveKeepsTheEdits_data();
    void aRefusedSaveKeepsTheEdits();
    void startsAConversationInAChosenInbox_data();
    void startsAConversationInAChosenInbox();
    void failuresToStartAConversation();
    void aPhoneTheServerRefusesIsNotSent_data();
    void aPhoneTheServerRefusesIsNotSent();
    void aSecondPressWhileStartingIsIgnored();
    void deletionNeedsConfirmation();
    void aFailedLoadOffersARetryInsteadOfTheForm();

private:
    // The two list openers pass a server configuration and differ only in the delete flag. Chat
    // leaves both optional arguments empty, and the screen then has no button to start a
    // conversation.
    enum class Opener { List, ListWithoutDelete, Chat };
    ContactScreen *open(Opener opener = Opener::List);
    QStringList chosenChips() const;
    void clickSave();

    // Keeps its overrides and recorded requests from one test to the next until they are cleared,
    // which init() does.
    StandinServer m_server;
    // The screen receives this as a raw pointer, so it has to outlive the window the screen is
    // pushed into.
    std::unique_ptr<ChatwootApi> m_api;
    std::unique_ptr<NavigatorWindow> m_window;
    // Replaced by each init(). Finding it on top of the navigator is how a test knows that the
    // contact screen has closed itself.
    QWidget *m_below = nullptr;
    // Null until open() runs; chosenChips() and clickSave() dereference it unchecked, so they need
    // open() first.
    ContactScreen *m_screen = nullptr;
};

// Clearing the overrides removes refusals set by the test before. The contacts that fill()
// provides are not overrides: the retry test clears the overrides again and still loads Ana Souza.
void ContactScreenTest::init() {
    m_server.clearOverrides();
    fill(m_server);
    m_api = std::make_unique<ChatwootApi>(m_server.baseUrl(), m_server.token(), 1);
    m_window = std::make_unique<NavigatorWindow>();
    // The screen the contact screen returns to.
    m_below = new QWidget;
    m_window->navigator->push(m_below);
    // Comes last so that each test starts with an empty record; some tests count every request
    // since this point.
    m_server.clearRequests();
}

void ContactScreenTest::cleanup() {
    // The window goes before the API client because the screen in it holds a raw pointer to that
    // client.
    m_window.reset();
    m_screen = nullptr;
    m_api.reset();
}

// Returns once loadFinished has come, which a failed load emits too, or once the wait times out.
// Neither case is reported here, so a test that depends on a good load checks the page or the
// fields itself.
ContactScreen *ContactScreenTest::open(Opener opener) {
    ServerConfig server;
    server.url = m_server.baseUrl();
    server.token = m_server.token();
    // Unlike the contact id and the account id, which are both 1, so a mix-up between the ids
    // shows in the chat's inputs.
    server.agentId = 9;
    if (opener == Opener::Chat)
        m_screen = new ContactScreen(m_api.get(), 1, std::nullopt, std::nullopt, nullptr, true);
    else
        m_screen = new ContactScreen(m_api.get(), 1, server, 1, nullptr, opener == Opener::List);
    // The spy has to exist before the push, or a signal emitted during the push would be missed.
    QSignalSpy loaded(m_screen, &ContactScreen::loadFinished);
    m_window->navigator->push(m_screen);
    // wait() looks for a further emission, so calling it after the signal has already come would
    // just run into the timeout.
    if (loaded.isEmpty())
        loaded.wait();
    return m_screen;
}

// Covers the labels that have a chip, in chip order. A label the contact carries but the account
// lacks, such as "legado", does not appear here; contactLabels() includes it.
QStringList ContactScreenTest::chosenChips() const {
    QStringList chosen;
    for (const ToggleChip *chip : m_screen->labelChips())
        if (chip->isChecked())
            chosen << chip->text();
    return chosen;
}

void ContactScreenTest::clickSave() {
    QTest::mouseClick(m_screen->saveButton(), Qt::LeftButton);
}

// The opener travels as an int and is cast back in the test.
void ContactScreenTest::showsTheLoadedContact_data() {
    QTest::addColumn<int>("opener");
    QTest::addColumn<bool>("startButton");
    QTest::addColumn<bool>("deleteButton");
    QTest::newRow("from the list, administrator") << int(Opener::List) << true << true;
    QTest::newRow("from the list, agent") << int(Opener::ListWithoutDelete) << true << false;
    QTest::newRow("from a chat") << int(Opener::Chat) << false << true;
}

void ContactScreenTest::showsTheLoadedContact() {
    QFETCH(int, opener);
    QFETCH(bool, startButton);
    QFETCH(bool, deleteButton);
    open(Opener(opener));
    // open() does not fail on a bad load, so this check comes before anything that reads the
    // form's fields.
    QCOMPARE(m_screen->pages()->page(), FormLoadPages::Page::Form);
    QCOMPARE(m_screen->startButton() != nullptr, startButton);
    QCOMPARE(m_screen->deleteButton() != nullptr, deleteButton);
    QCOMPARE(m_screen->nameField()->text(), QStringLiteral("Ana Souza"));
    QCOMPARE(m_screen->phoneField()->text(), QStringLiteral("+55 11 99999-0001"));
    QCOMPARE(m_screen->emailField()->text(), QStringLiteral("ana@example.com"));
    QCOMPARE(m_screen->avatar()->letter(), QStringLiteral("A"));
    // The account's labels as chips; "legado" is not among them but stays chosen.
    QCOMPARE(m_screen->labelChips().size(), 2);
    QCOMPARE(chosenChips(), QStringList{"vip"});
    QCOMPARE(m_screen->contactLabels(), (QStringList{"legado", "vip"}));
    // Only the contact definitions.
    QStringList captions;
    // Collects every caption on the screen, so a section that should not be there fails the
    // comparison as surely as a missing one.
    for (const SectionCaption *caption : m_screen->findChildren<SectionCaption *>())
        captions << caption->text();
    QCOMPARE(captions, (QStringList{"MARCADORES DO CONTATO", "CAMPOS DO CONTATO (2)"}));
    // "plan" is one of the two fields counted in the caption above; "order" belongs to no contact
    // definition and must have no control.
    QVERIFY(m_screen->fieldsForm()->controlFor("plan"));
    QVERIFY(!m_screen->fieldsForm()->controlFor("order"));

    // The letter follows the name as typed.
    m_screen->nameField()->clear();
    // An empty name gives "?" rather than an empty letter, and the lower-case "zoe" typed next
    // gives an upper-case "Z".
    QCOMPARE(m_screen->avatar()->letter(), QStringLiteral("?"));
    QTest::keyClicks(m_screen->nameField(), "zoe");
    QCOMPARE(m_screen->avatar()->letter(), QStringLiteral("Z"));
}

void ContactScreenTest::saveSendsTheContactThenItsLabels_data() {
    QTest::addColumn<bool>("editFields");
    QTest::addColumn<bool>("editAttributes");
    QTest::addColumn<bool>("editLabels");
    // Compared byte for byte, so the order of the keys counts as well as their values.
    QTest::addColumn<QByteArray>("contact"); // the PUT's body; empty: no PUT
    // Only what the agent changed goes out, so that what another agent changed meanwhile stays.
    QTest::newRow("fields and labels")
        << true << false << true
        << QByteArray(
               "{\"name\":\"Ana Maria\",\"phone_number\":\"+5511999990009\",\"email\":\"\"}");
    // A "!" typed after the loaded value gives "ouro!". The form's other attribute was not touched
    // and must be absent from the body.
    QTest::newRow("one attribute")
        << false << true << false << QByteArray("{\"custom_attributes\":{\"plan\":\"ouro!\"}}");
    // With no field or attribute changed there is no PUT at all, and the label POST is the single
    // write.
    QTest::newRow("labels only") << false << false << true << QByteArray();
}

void ContactScreenTest::saveSendsTheContactThenItsLabels() {
    QFETCH(bool, editFields);
    QFETCH(bool, editAttributes);
    QFETCH(bool, editLabels);
    QFETCH(QByteArray, contact);
    open();
    if (editFields) {
        m_screen->nameField()->setText("  Ana Maria  ");
        m_screen->phoneField()->setText(" +5511999990009 ");
        m_screen->emailField()->clear();
    }
    if (editAttributes)
        QTest::keyClicks(m_screen->fieldsForm()->controlFor("plan"), "!");
    if (editLabels) {
        // Untick vip, tick bug: the unknown "legado" stays first.
        QTest::mouseClick(m_screen->labelChips().at(0), Qt::LeftButton);
        QTest::mouseClick(m_screen->labelChips().at(1), Qt::LeftButton);
        QCOMPARE(chosenChips(), QStringList{"bug"});
    }
    m_server.clearRequests();

    clickSave();
    // Checked without polling: the reply needs the event loop, which has not run since the click,
    // so the button must already be busy.
    QVERIFY(m_screen->saveButton()->isBusy());
    // The screen closes after its last write, so once the widget below is on top the record of
    // writes is complete.
    QTRY_COMPARE(m_window->navigator->top(), m_below);
    QCOMPARE(toastText(m_window->window), QStringLiteral("✓ Contato atualizado"));

    QList<RecordedRequest> writes;
    for (const RecordedRequest &request : m_server.requests())
        if (request.method != "GET")
            writes << request;
    // One PUT if a body is expected plus one POST if labels were edited: two for the first row,
    // one for each of the others.
    QCOMPARE(writes.size(), int(!contact.isEmpty()) + int(editLabels));
    // In the row that edits both, first() and last() are different requests, so checking the PUT
    // as first and the POST as last also proves their order.
    if (!contact.isEmpty()) {
        QCOMPARE(writes.first().method, QByteArray("PUT"));
        QCOMPARE(writes.first().path, accountPath + contactPath);
        QCOMPARE(writes.first().body, contact);
    }
    if (editLabels) {
        QCOMPARE(writes.last().method, QByteArray("POST"));
        QCOMPARE(writes.last().path, accountPath + contactPath + "/labels");
        // The whole resulting list is sent, not the difference: "legado" stays although it has no
        // chip, "vip" is gone and "bug" is added.
        QCOMPARE(bodyOf(writes.last())["labels"].toArray(), (QJsonArray{"legado", "bug"}));
    }
}

void ContactScreenTest::aRefusedSaveKeepsTheEdits_data() {
    QTest::addColumn<QString>("refused"); // the path refused with 500
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QString>("toast");
    QTest::addColumn<int>("labelPosts");
    // A refused PUT stops the save before the labels, hence no POST. In the second row the PUT
    // passes and the single POST is the one refused.
    QTest::newRow("contact refused: no labels sent")
        << contactPath << QByteArray("PUT") << "Falha ao salvar contato (500)." << 0;
    QTest::newRow("labels refused") << contactPath + "/labels" << QByteArray("POST")
                                    << "Falha ao salvar marcadores (500)." << 1;
}

void ContactScreenTest::aRefusedSaveKeepsTheEdits() {
    QFETCH(QString, refused);
    QFETCH(QByteArray, method);
    QFETCH(QString, toast);
    QFETCH(int, labelPosts);
    open();
    // Set after open() so that the load runs undisturbed and just the save meets the refusal.
    answer(m_server, method, refused, 500);
    // Both the name and a label change, so both requests are due and a missing label POST can only
    // come from the refused PUT.
    m_screen->nameField()->setText("Outra");
    QTest::mouseClick(m_screen->labelChips().at(0), Qt::LeftButton);
    m_server.clearRequests();
    clickSave();
    QTRY_COMPARE(toastText(m_window->window), toast);
    QTRY_VERIFY(!m_screen->saveButton()->isBusy());
    QCOMPARE(m_window->navigator->top(), m_screen);
    QCOMPARE(m_screen->nameField()->text(), QStringLiteral("Outra"));
    QCOMPARE(requestsTo(m_server, "POST", contactPath + "/labels").size(), labelPosts);
}

// The channels come from the server with the contact's source id in each: a WhatsApp inbox
// refuses the phone as typed ("+..."), a Twilio one wants "whatsapp:+...". A server without
// that list (404) gives the agent's inboxes, and then the server makes the source id.
void ContactScreenTest::startsAConversationInAChosenInbox_data() {
    QTest::addColumn<int>("listStatus");
    // The index of the row to press in the channel sheet, counted from the top.
    QTest::addColumn<int>("chosen");
    QTest::addColumn<qint64>("inboxId");
    QTest::addColumn<QJsonValue>("sourceId");
    QTest::newRow("WhatsApp") << 200 << 0 << qint64(4) << QJsonValue("5511999990001");
    QTest::newRow("Twilio WhatsApp")
        << 200 << 1 << qint64(5) << QJsonValue("whatsapp:+5511999990001");
    // Reading an absent key from a QJsonObject gives Undefined, so this row demands that source_id
    // be left out of the request, not sent as null or empty.
    QTest::newRow("older server") << 404 << 0 << qint64(4) << QJsonValue(QJsonValue::Undefined);
}

void ContactScreenTest::startsAConversationInAChosenInbox() {
    QFETCH(int, listStatus);
    QFETCH(int, chosen);
    QFETCH(qint64, inboxId);
    QFETCH(QJsonValue, sourceId);
    answer(m_server, "GET", contactPath + "/contactable_inboxes", listStatus,
           listStatus == 200 ? "{\"payload\":[{\"source_id\":\"5511999990001\",\"inbox\":{\"id\":4,"
                               "\"name\":\"WhatsApp\"}},{\"source_id\":\"whatsapp:+5511999990001\","
                               "\"inbox\":{\"id\":5,\"name\":\"Twilio\"}}]}"
                             : "{\"error\":\"Resource could not be found\"}");
    // The fallback list carries no source ids. It offers the same two inboxes, so the checks on
    // the sheet hold for all rows.
    answer(m_server, "GET", "/inboxes", 200,
           "{\"payload\":[{\"id\":4,\"name\":\"WhatsApp\"},{\"id\":5,\"name\":\"Twilio\"}]}");
    answer(m_server, "POST", "/conversations", 200, "{\"id\":777}");
    open();
    // The edits are not saved: the conversation starts while the form holds unsaved text.
    m_screen->phoneField()->setText(" +5511999990001 ");
    m_screen->nameField()->setText(" Ana ");

    QTest::mouseClick(m_screen->startButton(), Qt::LeftButton);
    // The sheet is a navigator entry of its own, so a change of the top widget means that it is
    // open.
    QTRY_VERIFY(m_window->navigator->top() != m_screen);
    QWidget *sheet = m_window->navigator->top();
    QCOMPARE(SheetProbe::title(sheet), QStringLiteral("Iniciar conversa em qual canal?"));
    const QList<SheetMenuRow *> rows = SheetProbe::topToBottom<SheetMenuRow>(sheet);
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows[0]->text(), QStringLiteral("WhatsApp"));
    QCOMPARE(rows[1]->text(), QStringLiteral("Twilio"));
    QTest::mouseClick(rows[chosen], Qt::LeftButton);

    ChatScreen *chat = nullptr;
    // Polls until the cast succeeds and keeps the pointer it found. Other widgets, such as the
    // progress dialog, may be on top meanwhile and give null.
    QTRY_VERIFY((chat = qobject_cast<ChatScreen *>(m_window->navigator->top())));
    // The chat took the contact screen's place.
    QCOMPARE(m_window->navigator->depth(), 2);
    QCOMPARE(chat->inputs().conversationId, qint64(777));
    QCOMPARE(chat->inputs().contactId, qint64(1));
    // The chat gets the name as it stands in the field, blanks included, whereas a save trims it.
    QCOMPARE(chat->inputs().contactName, QStringLiteral(" Ana "));
    QCOMPARE(chat->inputs().myAgentId, qint64(9));
    QCOMPARE(chat->inputs().accountId, qint64(1));
    const QJsonObject body = bodyOf(requestsTo(m_server, "POST", "/conversations").first());
    QCOMPARE(body["inbox_id"].toInteger(), inboxId);
    QCOMPARE(body["contact_id"].toInteger(), qint64(1));
    QCOMPARE(body["source_id"], sourceId);
}

// Runs several failures one after another on a single screen, so each step also proves that the
// failure before it left the start button working.
void ContactScreenTest::failuresToStartAConversation() {
    answer(m_server, "GET", contactPath + "/contactable_inboxes", 500);
    open();
    QTest::mouseClick(m_screen->startButton(), Qt::LeftButton);
    QTRY_COMPARE(toastText(m_window->window), QStringLiteral("Não foi possível listar canais"));
    QCOMPARE(m_window->navigator->top(), m_screen);

    // Replaces the 500 set above for the same path, so the next press gets as far as the sheet.
    answer(m_server, "GET", contactPath + "/contactable_inboxes", 200,
           "{\"payload\":[{\"source_id\":\"5511\",\"inbox\":{\"id\":4,\"name\":\"WhatsApp\"}}]}");
    answer(m_server, "POST", "/conversations", 422,
           "{\"message\":\"Source invalid source id for whatsapp "
           "inbox\",\"attributes\":[\"source_id\"]}");
    QTest::mouseClick(m_screen->startButton(), Qt::LeftButton);
    QTRY_VERIFY(m_window->navigator->top() != m_screen);
    // Dismissing the sheet does nothing.
    SheetProbe::dismiss(m_window->navigator);
    QTRY_COMPARE(m_window->navigator->top(), m_screen);
    QCOMPARE(requestsTo(m_server, "POST", "/conversations").size(), 0);

    QTest::mouseClick(m_screen->startButton(), Qt::LeftButton);
    QTRY_VERIFY(m_window->navigator->top() != m_screen);
    QTest::mouseClick(SheetProbe::topToBottom<SheetMenuRow>(m_window->navigator->top()).first(),
                      Qt::LeftButton);
    // The server's reason, not only a status code.
    QTRY_COMPARE(
        toastText(m_window->window),
        QStringLiteral(
            "Não foi possível iniciar a conversa: Source invalid source id for whatsapp inbox"));
    // The progress dialog is gone and the screen stays.
    QCOMPARE(m_window->navigator->top(), m_screen);
    QCOMPARE(m_window->navigator->depth(), 2);

    // A reply without the new conversation's id opens no chat of conversation 0.
    answer(m_server, "POST", "/conversations", 200, "{}");
    // Takes away the toast of the refused attempt, so that the text read at the end belongs to the
    // next one.
    m_window->window->findChildren<Toast *>().constLast()->hide();
    QTest::mouseClick(m_screen->startButton(), Qt::LeftButton);
    QTRY_VERIFY(m_window->navigator->top() != m_screen);
    QTest::mouseClick(SheetProbe::topToBottom<SheetMenuRow>(m_window->navigator->top()).first(),
                      Qt::LeftButton);
    // The record was not cleared in between: one POST is from the refused attempt, the other from
    // this one.
    QTRY_COMPARE(requestsTo(m_server, "POST", "/conversations").size(), 2);
    QTRY_COMPARE(m_window->navigator->top(), m_screen);
    QCOMPARE(toastText(m_window->window), QStringLiteral("Não foi possível iniciar a conversa"));
    QCOMPARE(m_window->navigator->depth(), 2);
}

// The server takes "+", the country code and the number, which a number grouped as Brazilians
// write it becomes; anything else is said at once.
void ContactScreenTest::aPhoneTheServerRefusesIsNotSent_data() {
    // Each row differs from the loaded phone, so an accepted one must lead to a PUT, the cleared
    // one included.
    QTest::addColumn<QString>("phone");
    QTest::addColumn<bool>("sent");
    QTest::newRow("international") << " +5511988887777 " << true;
    QTest::newRow("cleared") << "" << true;
    // Has the right digits but no "+" or country code, which the screen does not add by itself.
    QTest::newRow("without the country") << "11988887777" << false;
    // Blanks, brackets and the hyphen drop out, which leaves +5511988887777, the same number as in
    // the first row. The letter in the last row is not dropped but makes the phone invalid.
    QTest::newRow("grouped") << "+55 (11) 98888-7777" << true;
    QTest::newRow("letters") << "+55 11 9888A-7777" << false;
}

void ContactScreenTest::aPhoneTheServerRefusesIsNotSent() {
    QFETCH(QString, phone);
    QFETCH(bool, sent);
    open();
    m_screen->phoneField()->setText(phone);
    m_server.clearRequests();
    clickSave();
    if (sent) {
        QTRY_COMPARE(m_window->navigator->top(), m_below);
        QCOMPARE(requestsTo(m_server, "PUT", contactPath).size(), 1);
        // The cleared row is checked by its PUT alone, since it has no number to look for in the
        // body.
        if (!phone.isEmpty())
            QVERIFY(requestsTo(m_server, "PUT", contactPath)
                        .first()
                        .body.contains(R"("phone_number":"+5511988887777")"));
        return;
    }
    QTRY_COMPARE(
        toastText(m_window->window),
        QStringLiteral("Telefone inválido: use + e o código do país, como +5511987654321"));
    QCOMPARE(m_window->navigator->top(), m_screen);
    // The phone is checked before anything is sent, so the button must not be left waiting for a
    // reply.
    QVERIFY(!m_screen->saveButton()->isBusy());
    QCOMPARE(requestsTo(m_server, "PUT", contactPath).size(), 0);
}

// A double click on "Iniciar conversa" opens one channel sheet, not a second one beneath it;
// once that one is closed, the button works again.
void ContactScreenTest::aSecondPressWhileStartingIsIgnored() {
    open();
    QTest::mouseClick(m_screen->startButton(), Qt::LeftButton);
    // Follows the first press before the event loop can deliver the channel list, so the sheet is
    // not up yet and the button itself has to ignore the press.
    QTest::mouseClick(m_screen->startButton(), Qt::LeftButton);
    QTRY_VERIFY(m_window->navigator->top() != m_screen);
    SheetProbe::dismiss(m_window->navigator);
    QTRY_COMPARE(m_window->navigator->top(), m_screen);
    QCOMPARE(m_window->navigator->depth(), 2);
    // A single request for the channels shows that the second press did not even ask for them.
    QCOMPARE(requestsTo(m_server, "GET", contactPath + "/contactable_inboxes").size(), 1);

    QTest::mouseClick(m_screen->startButton(), Qt::LeftButton);
    QTRY_VERIFY(m_window->navigator->top() != m_screen);
    // The widget below, the contact screen and one sheet.
    QCOMPARE(m_window->navigator->depth(), 3);
}

void ContactScreenTest::deletionNeedsConfirmation() {
    open();
    QTest::mouseClick(m_screen->deleteButton(), Qt::LeftButton);
    QTRY_VERIFY(m_window->navigator->top() != m_screen);
    QTest::mouseClick(buttonNamed(m_window->navigator->top(), "Cancelar"), Qt::LeftButton);
    QTRY_COMPARE(m_window->navigator->top(), m_screen);
    // Lets the event loop run for a moment, so that a DELETE sent by mistake would reach the
    // server before the count.
    QTest::qWait(50);
    QCOMPARE(requestsTo(m_server, "DELETE", contactPath).size(), 0);

    // Without this override the confirmed deletion could succeed and close the screen; here it has
    // to stay and say why.
    answer(m_server, "DELETE", contactPath, 500);
    QTest::mouseClick(m_screen->deleteButton(), Qt::LeftButton);
    QTRY_VERIFY(m_window->navigator->top() != m_screen);
    QTest::mouseClick(buttonNamed(m_window->navigator->top(), "Excluir"), Qt::LeftButton);
    QTRY_COMPARE(toastText(m_window->window), QStringLiteral("Falha ao excluir"));
    QCOMPARE(m_window->navigator->top(), m_screen);
}

// An empty form saved over the contact would wipe its name, phone, e-mail, attributes and
// labels: after a failed load there is a retry and nothing to save.
void ContactScreenTest::aFailedLoadOffersARetryInsteadOfTheForm() {
    // One refused part is enough: the contact itself loads, but without its labels the form must
    // not appear.
    answer(m_server, "GET", contactPath + "/labels", 500);
    open();
    QCOMPARE(m_screen->pages()->page(), FormLoadPages::Page::Failed);
    // The button does not exist at all, rather than being disabled or hidden, so no press can
    // reach a save.
    QCOMPARE(m_screen->saveButton(), nullptr);
    QVERIFY(m_screen->findChildren<PrimaryButton *>().isEmpty());
    LoadErrorView *error = m_screen->pages()->errorView();
    QVERIFY(error->isVisible());
    QCOMPARE(error->findChild<QLabel *>("loadErrorMessage")->text(),
             QStringLiteral("Não foi possível carregar."));
    QCOMPARE(error->retryButton()->text(), QStringLiteral("Tentar de novo"));

    // The retry now meets the contacts from fill(), which clearing the overrides leaves in place.
    m_server.clearOverrides();
    QSignalSpy loaded(m_screen, &ContactScreen::loadFinished);
    QTest::mouseClick(error->retryButton(), Qt::LeftButton);
    QVERIFY(loaded.wait());
    QCOMPARE(m_screen->pages()->page(), FormLoadPages::Page::Form);
    QCOMPARE(m_screen->nameField()->text(), QStringLiteral("Ana Souza"));
    // Counts the failed load and the retry together, since nothing has cleared the record after
    // init(). A request added to the load changes this number.
    QCOMPARE(m_server.requests().size(), 8);
}

QTEST_MAIN(ContactScreenTest)
#include "tst_contact_screen.moc"

#include "common/await_task.h"
#include "navigator_window.h"

#include "platform/memory_preferences.h"
#include "platform/memory_secure_store.h"
#include "screens/common/primary_button.h"
#include "screens/servers/add_server_screen.h"
#include "screens/servers/error_box.h"
#include "screens/servers/profile_card.h"
#include "services/storage.h"
#include "standin_server.h"
#include "ui/navigator.h"

#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTcpServer>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

namespace {

// listen() without a port number takes a free one from the system, which gives an address where a
// connection is refused once the function has returned.
quint16 closedPort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    return probe.serverPort(); // closed again when probe goes out of scope
}

// Ids and names count from 1: accounts(2) gives ids 1 and 2, named "Conta 1" and "Conta 2".
QJsonArray accounts(int count) {
    QJsonArray list;
    for (int i = 1; i <= count; ++i)
        list.append(
            QJsonObject{{"id", i}, {"name", QStringLiteral("Conta %1").arg(i)}, {"role", "agent"}});
    return list;
}

// Searches at any depth and includes hidden labels, so a caller that cares about visibility has to
// check it separately.
QStringList labelTexts(const QWidget *widget) {
    QStringList texts;
    for (const QLabel *label : widget->findChildren<QLabel *>())
        texts.append(label->text());
    return texts;
}

} // namespace

// Qt Test runs initTestCase() once, and init() and cleanup() around each test and each data row,
// so rows share neither a screen nor stored servers.
class TestAddServerScreen : public QObject {
    Q_OBJECT

private slots:
    // A failure here keeps Qt Test from running the tests at all, as they need the server.
    void initTestCase() { QVERIFY(m_server.listen()); }
    void init();
    void cleanup();

    void validProfileShowsTheAccountsAndSaves();
    void saveLabelCountsEveryAccountInThePlural_data();
    void saveLabelCountsEveryAccountInThePlural();
    void failedValidationShowsItsMessage_data();
    void failedValidationShowsItsMessage();
    void busyValidationHidesTheEarlierProfile();
    void anHttpsOnlyServerOffersItsAddress();
    void savingTheSameAddressTwiceGivesTwoRecords();
    void backAfterValidationStoresNothing();
    void editingAValidatedFieldDropsTheProfile_data();
    void editingAValidatedFieldDropsTheProfile();
    void anEditDuringValidationDropsItsAnswer();
    void aRefusedSaveSaysSoAndKeepsTheForm();

private:
    AddServerScreen *open();
    void validate(const QString &address, const QString &token);
    // The widgets are looked up at each call because open() replaces the screen; a kept pointer
    // could belong to an earlier one.
    PrimaryButton *validateButton() const {
        return m_screen->findChild<PrimaryButton *>(QStringLiteral("validateButton"));
    }
    PrimaryButton *saveButton() const {
        return m_screen->findChild<PrimaryButton *>(QStringLiteral("saveButton"));
    }
    ErrorBox *errorBox() const { return m_screen->findChild<ErrorBox *>(); }
    // Null means that no profile is shown, and tests rely on that. The error box, by contrast, is
    // expected to exist throughout and is checked by its visibility.
    ProfileCard *profileCard() const { return m_screen->findChild<ProfileCard *>(); }
    QList<ServerConfig> storedServers() { return TestAwait::await(Storage::loadServers()); }

    StandinServer m_server;
    QJsonObject m_profile;
    std::optional<NavigatorWindow> m_ui;
    Navigator *m_navigator = nullptr;
    // Becomes null by itself if the screen is deleted.
    QPointer<AddServerScreen> m_screen;
    // Ends when the pushed screen closes. A test that awaits it moves it out, so it can be awaited
    // once per open().
    std::optional<QCoro::Task<QVariant>> m_closed;
};

void TestAddServerScreen::init() {
    m_server.clearOverrides();
    m_server.clearRequests();
    // Empty only before the first test: that call keeps a copy of the untouched profile, and each
    // call then puts it back, undoing changes such as replaced accounts.
    if (m_profile.isEmpty())
        m_profile = m_server.data().profile;
    m_server.data().profile = m_profile;
    Storage::useBackends(std::make_shared<MemorySecureStore>(),
                         std::make_shared<MemoryPreferences>());

    m_ui.emplace();
    m_navigator = m_ui->navigator;
    // Tests set the focus and send keys, so the window has to be active before they start.
    QVERIFY(m_ui->waitForActive());
    // Gives the navigator a screen beneath the one under test, to return to when that one closes.
    m_navigator->push(new QLabel(QStringLiteral("servidores")));
    open();
}

void TestAddServerScreen::cleanup() {
    // The task waiting on the screen is dropped before the window that holds it, and storage is
    // reset last, when no screen is left to use it.
    m_closed.reset();
    m_ui.reset();
    Storage::resetBackends();
}

AddServerScreen *TestAddServerScreen::open() {
    m_screen = new AddServerScreen;
    // Keeps the task so that a test can read the screen's result later; emplace() also discards
    // the task of an earlier screen.
    m_closed.emplace(m_navigator->push(m_screen));
    return m_screen;
}

// Returns once the validation has ended, whether it succeeded or not; the caller tells the two
// apart by the card or the error box.
void TestAddServerScreen::validate(const QString &address, const QString &token) {
    m_screen->findChild<QLineEdit *>(QStringLiteral("addressField"))->setText(address);
    m_screen->findChild<QLineEdit *>(QStringLiteral("tokenField"))->setText(token);
    QTest::mouseClick(validateButton(), Qt::LeftButton);
    // Checked first because the wait below would pass at once if the click had started nothing.
    QVERIFY(validateButton()->isBusy());
    QTRY_VERIFY(!validateButton()->isBusy());
    // A widget added to a shown layout, such as the profile's card, is shown from the event
    // loop, which the wait above may have left just before.
    QCoreApplication::sendPostedEvents();
}

void TestAddServerScreen::validProfileShowsTheAccountsAndSaves() {
    auto *address = m_screen->findChild<QLineEdit *>(QStringLiteral("addressField"));
    auto *token = m_screen->findChild<QLineEdit *>(QStringLiteral("tokenField"));
    QCOMPARE(address->text(), QStringLiteral("https://app.chatwoot.com"));
    QCOMPARE(address->placeholderText(), QStringLiteral("https://chat.suaempresa.com.br"));
    QCOMPARE(token->echoMode(), QLineEdit::Password);
    QVERIFY(!saveButton()->isVisible());

    m_server.data().profile["accounts"] = accounts(2);
    // The blanks and the slash test the clean-up: the request must carry the bare token, and the
    // stored address loses its outer blanks but keeps the final slash.
    const QString typedAddress = "  " + m_server.baseUrl() + "/ ";
    validate(typedAddress, "  " + m_server.token() + "\t");
    QCOMPARE(m_server.requests().constLast().header("api_access_token"), m_server.token().toUtf8());

    QVERIFY(!errorBox()->isVisible());
    QVERIFY(profileCard() && profileCard()->isVisible());
    const QStringList shown = labelTexts(profileCard());
    const QString name = m_profile.value("name").toString();
    QVERIFY2(shown.contains("Olá, " + name), qPrintable(shown.join('|')));
    QVERIFY(shown.contains(QStringLiteral("Contas encontradas:")));
    QVERIFY(shown.contains(QStringLiteral("Conta 1")) && shown.contains(QStringLiteral("Conta 2")));
    QVERIFY(saveButton()->isVisible());
    QCOMPARE(saveButton()->text(), QStringLiteral("Salvar servidor (2 contas)"));

    QTest::mouseClick(saveButton(), Qt::LeftButton);
    // Waiting for the screen to close ensures the save has ended before storage is read.
    QCOMPARE(TestAwait::await(std::move(*m_closed)), QVariant(true));
    const QList<ServerConfig> stored = storedServers();
    QCOMPARE(stored.size(), 1);
    const ServerConfig &server = stored.first();
    QVERIFY(!server.id.isEmpty());
    QCOMPARE(server.url, typedAddress.trimmed());
    QCOMPARE(server.token, m_server.token());
    QCOMPARE(server.agentId, m_profile.value("id").toInteger());
    QCOMPARE(server.pubsubToken, m_profile.value("pubsub_token").toString());
    QCOMPARE(server.agentName, name);
    QCOMPARE(server.agentEmail, m_profile.value("email").toString());
    const QList<ChatAccount> expectedAccounts = {
        {1, QStringLiteral("Conta 1"), QStringLiteral("agent")},
        {2, QStringLiteral("Conta 2"), QStringLiteral("agent")}};
    QCOMPARE(server.accounts, expectedAccounts);
}

void TestAddServerScreen::saveLabelCountsEveryAccountInThePlural_data() {
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("label");
    // There is no singular form: a single account also reads "1 contas".
    QTest::newRow("one") << 1 << "Salvar servidor (1 contas)";
    QTest::newRow("twelve") << 12 << "Salvar servidor (12 contas)";
}

void TestAddServerScreen::saveLabelCountsEveryAccountInThePlural() {
    QFETCH(int, count);
    m_server.data().profile["accounts"] = accounts(count);
    validate(m_server.baseUrl(), m_server.token());
    QVERIFY(saveButton()->isVisible());
    QTEST(saveButton()->text(), "label");
    // Assistive technology must hear the same count as the one on show.
    QCOMPARE(saveButton()->accessibleName(), saveButton()->text());
}

// A server that answers an http:// address only with a move to https:// on the same host: the
// agent reads so and gets the address that works in one click.
void TestAddServerScreen::anHttpsOnlyServerOffersItsAddress() {
    const QString secure = "https://127.0.0.1:" + QString::number(m_server.port());
    RouteOverride moved;
    moved.status = 301;
    // The target includes the API path, yet the message and the button below must offer only
    // scheme, host and port.
    moved.headers = {{"Location", (secure + "/api/v1/profile").toUtf8()}};
    m_server.overrideRoute("GET", "/api/v1/profile", moved);
    validate(m_server.baseUrl(), QStringLiteral("secret-token"));
    QCOMPARE(errorBox()->message(), "Este servidor só atende por https. Use " + secure + ".");
    auto *offer = m_screen->findChild<QPushButton *>(QStringLiteral("useSuggestedAddress"));
    QVERIFY(offer && offer->isVisible());
    QCOMPARE(offer->text(), "Usar " + secure);
    QCOMPARE(m_server.requests().size(), 1); // the move was not followed
    offer->click();
    QCOMPARE(m_screen->findChild<QLineEdit *>(QStringLiteral("addressField"))->text(), secure);
    // If the offer started a validation, it ends here and not while cleanup() takes the window
    // down.
    QTRY_VERIFY(!validateButton()->isBusy());
}

void TestAddServerScreen::failedValidationShowsItsMessage_data() {
    QTest::addColumn<int>("status"); // 0: nothing listens at the address
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("message");
    // Status 200 is not enough to succeed: an empty account list and, in the last row, a body that
    // is not JSON each lead to a message of their own.
    QTest::newRow("no accounts") << 200 << QByteArray("{\"id\":5,\"name\":\"Ana\",\"accounts\":[]}")
                                 << "Token válido, mas sem contas vinculadas.";
    QTest::newRow("refused token") << 401 << QByteArray("{\"error\":\"Invalid Access Token\"}")
                                   << "Token inválido ou sem permissão.";
    QTest::newRow("no server") << 0 << QByteArray() << "Falha de conexão com o servidor.";
    QTest::newRow("not a profile") << 200 << QByteArray("<html>") << "Erro inesperado ao validar.";
}

void TestAddServerScreen::failedValidationShowsItsMessage() {
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QString address = m_server.baseUrl();
    if (status == 0) {
        address = "http://127.0.0.1:" + QString::number(closedPort());
    } else {
        RouteOverride answer;
        answer.status = status;
        answer.body = body;
        m_server.overrideRoute("GET", "/api/v1/profile", answer);
    }
    // The token's value plays no part here, since the overridden route or the closed port decides
    // the outcome.
    validate(address, QStringLiteral("secret-token"));

    QVERIFY(errorBox()->isVisible());
    QTEST(errorBox()->message(), "message");
    QVERIFY(!profileCard());
    QVERIFY(!saveButton()->isVisible());
    // The form stays filled for another try.
    QCOMPARE(m_screen->findChild<QLineEdit *>(QStringLiteral("addressField"))->text(), address);
    QVERIFY(validateButton()->isEnabled());
}

void TestAddServerScreen::busyValidationHidesTheEarlierProfile() {
    // Puts a profile on show first, so that the second validation has something to hide.
    validate(m_server.baseUrl(), m_server.token());
    QVERIFY(profileCard());

    RouteOverride slow;
    // Long enough for the checks below to run while the request is still under way.
    slow.delayMs = 600;
    m_server.overrideRoute("GET", "/api/v1/profile", slow);
    // Forgets the first validation's request, so that the count at the end covers only what
    // follows.
    m_server.clearRequests();
    QTest::mouseClick(validateButton(), Qt::LeftButton);
    QVERIFY(validateButton()->isBusy());
    QVERIFY(!validateButton()->isEnabled());
    QVERIFY(!profileCard());
    QVERIFY(!saveButton()->isVisible());
    QVERIFY(!errorBox()->isVisible());
    // The busy button shows only its spinner and cannot start a second validation.
    const QList<QWidget *> shownChildren = validateButton()->findChildren<QWidget *>();
    QCOMPARE(shownChildren.size(), 1);
    QVERIFY(shownChildren.first()->isVisible());
    // Mouse and keyboard both try to start another validation; the single request counted below
    // shows that neither did.
    QTest::mouseClick(validateButton(), Qt::LeftButton);
    QTest::keyClick(validateButton(), Qt::Key_Return);

    QTRY_VERIFY(!validateButton()->isBusy());
    QCOMPARE(m_server.requests().size(), 1);
    QVERIFY(profileCard());
    QVERIFY(saveButton()->isVisible());
}

void TestAddServerScreen::savingTheSameAddressTwiceGivesTwoRecords() {
    for (int round = 0; round < 2; ++round) {
        // init() has opened the screen for the first round, and saving closed it, so the second
        // round needs a new one.
        if (round > 0)
            open();
        validate(m_server.baseUrl(), m_server.token());
        QTest::mouseClick(saveButton(), Qt::LeftButton);
        QCOMPARE(TestAwait::await(std::move(*m_closed)), QVariant(true));
    }
    const QList<ServerConfig> stored = storedServers();
    QCOMPARE(stored.size(), 2);
    // The id must not be derived from the address, or the second save would replace the first
    // record.
    QVERIFY(stored[0].id != stored[1].id);
    QCOMPARE(stored[0].url, stored[1].url);
}

void TestAddServerScreen::backAfterValidationStoresNothing() {
    validate(m_server.baseUrl(), m_server.token());
    QVERIFY(saveButton()->isVisible());
    auto *back = m_screen->findChild<QToolButton *>();
    // The search above takes the first tool button it finds; its name confirms that this is the
    // back button.
    QCOMPARE(back->accessibleName(), QStringLiteral("Voltar"));
    QTest::mouseClick(back, Qt::LeftButton);
    // An empty result, unlike the true of a save, tells the caller that nothing was added.
    QCOMPARE(TestAwait::await(std::move(*m_closed)), QVariant());
    QVERIFY(storedServers().isEmpty());
}

void TestAddServerScreen::editingAValidatedFieldDropsTheProfile_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::newRow("address") << "addressField"
                             << "x";
    QTest::newRow("token") << "tokenField"
                           << "9";
    // Empty text stands for clearing the field with select all and Backspace, since typing nothing
    // would be no edit.
    QTest::newRow("token emptied") << "tokenField"
                                   << "";
}

// The profile and its save button speak for the address and token they were checked with: an
// edit of either takes them away, and the next save stores only what was validated again.
void TestAddServerScreen::editingAValidatedFieldDropsTheProfile() {
    QFETCH(QString, field);
    QFETCH(QString, typed);
    validate(m_server.baseUrl(), m_server.token());
    QVERIFY(saveButton()->isVisible());

    auto *edit = m_screen->findChild<QLineEdit *>(field);
    edit->setFocus();
    if (typed.isEmpty()) {
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
    } else {
        // Moves the cursor to the end without selecting, so the typed text is added to the value
        // and does not replace it.
        edit->end(false);
        QTest::keyClicks(edit, typed);
    }
    QVERIFY(!profileCard());
    QVERIFY(!saveButton()->isVisible());
    QVERIFY(!errorBox()->isVisible());

    // An error goes the same way as a profile.
    RouteOverride refused;
    refused.status = 401;
    m_server.overrideRoute("GET", "/api/v1/profile", refused);
    QTest::mouseClick(validateButton(), Qt::LeftButton);
    QTRY_VERIFY(!validateButton()->isBusy());
    QVERIFY(errorBox()->isVisible());
    QTest::keyClicks(edit, QStringLiteral("z"));
    QVERIFY(!errorBox()->isVisible());
}

// Does not use validate(), which would return only after the answer had come; the edit has to fall
// within the 300 ms delay.
void TestAddServerScreen::anEditDuringValidationDropsItsAnswer() {
    RouteOverride slow;
    slow.delayMs = 300;
    m_server.overrideRoute("GET", "/api/v1/profile", slow);
    m_screen->findChild<QLineEdit *>(QStringLiteral("addressField"))->setText(m_server.baseUrl());
    auto *token = m_screen->findChild<QLineEdit *>(QStringLiteral("tokenField"));
    token->setText(m_server.token());
    QTest::mouseClick(validateButton(), Qt::LeftButton);
    QVERIFY(validateButton()->isBusy());
    // The form no longer matches the token being checked, so the answer on its way speaks for a
    // value that is gone. Neither a profile nor an error may appear for it.
    QTest::keyClicks(token, QStringLiteral("-other"));
    QTRY_VERIFY(!validateButton()->isBusy());
    QVERIFY(!profileCard());
    QVERIFY(!saveButton()->isVisible());
    QVERIFY(!errorBox()->isVisible());
}

void TestAddServerScreen::aRefusedSaveSaysSoAndKeepsTheForm() {
    // Replaces the store from init() with one the test keeps a pointer to, so that it can make a
    // write fail.
    auto store = std::make_shared<MemorySecureStore>();
    Storage::useBackends(store, std::make_shared<MemoryPreferences>());
    validate(m_server.baseUrl(), m_server.token());
    // Set after the validation and just before the click, so that the failure falls on the save.
    store->failNext();
    QTest::mouseClick(saveButton(), Qt::LeftButton);
    QTRY_VERIFY(errorBox()->isVisible());
    QCOMPARE(errorBox()->message(), QStringLiteral("Não foi possível salvar o servidor."));
    // The screen must stay open with its validated profile, so that the agent can save again
    // without another validation.
    QCOMPARE(m_navigator->top(), m_screen.data());
    QVERIFY(saveButton()->isVisible() && saveButton()->isEnabled());

    // The failure was used up by the first click, so this one succeeds and leaves exactly one
    // record, with nothing left over from the refused try.
    QTest::mouseClick(saveButton(), Qt::LeftButton);
    QCOMPARE(TestAwait::await(std::move(*m_closed)), QVariant(true));
    QCOMPARE(storedServers().size(), 1);
}

// The Q_OBJECT class is declared in a .cpp, so the code moc generates for it has to be included
// here, after the class, for the test to link.
QTEST_MAIN(TestAddServerScreen)
#include "tst_add_server_screen.moc"

/*
 * Drives the servers screen inside a navigator window and compares what the agent sees with what
 * the stores hold afterwards. init() installs in-memory stores before it builds the window, and
 * cleanup() takes the two down in the opposite order. showScreen() then saves a list, pushes the
 * screen and waits for its first read, so a test starts from a settled list. From there the tests
 * act through clicks and keys, follow the navigator's top to see which screen or dialog is open,
 * and use loadFinished to tell whether the list was read again.
 */
#include "common/await_task.h"
#include "navigator_window.h"

#include "platform/memory_preferences.h"
#include "platform/memory_secure_store.h"
#include "screens/common/primary_button.h"
#include "screens/conversations/conversations_screen.h"
#include "screens/servers/account_line.h"
#include "screens/servers/add_server_screen.h"
#include "screens/servers/error_box.h"
#include "screens/servers/server_card.h"
#include "screens/servers/servers_empty_state.h"
#include "screens/servers/servers_screen.h"
#include "services/storage.h"
#include "session/outbox_file.h"
#include "sheet_probe.h"
#include "standin_server.h"
#include "theme.h"
#include "ui/app_bar.h"
#include "ui/floating_button.h"
#include "ui/load_error_view.h"
#include "ui/navigator.h"
#include "ui/refreshable_list.h"
#include "ui/section_caption.h"
#include "ui/spinner.h"
#include "ui/toast.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

namespace {

// Builds a record whose other fields follow from the id, so a test can work out the expected
// values. The id has to be numeric: toLongLong() gives 0 for other text, and the account ids would
// then start at 0.
ServerConfig server(const QString &id, const QString &url, const QString &agentName,
                    const QStringList &accountNames) {
    ServerConfig server;
    server.id = id;
    server.url = url;
    server.token = QStringLiteral("token-") + id;
    // The same agent on every server built here; the row of aNewTokenUpdatesTheRecordInPlace that
    // expects a save stores this number too.
    server.agentId = 7;
    server.agentName = agentName;
    // Account ids are ten times the server's id plus the position: server "1" with two accounts
    // gets 10 and 11, server "5" with one gets 50. Tests write these numbers out, so a change here
    // has to be followed there.
    for (qsizetype i = 0; i < accountNames.size(); ++i)
        server.accounts.append(
            ChatAccount{10 * id.toLongLong() + i, accountNames[i], QStringLiteral("agent")});
    return server;
}

// The three differ where a card has to cope: a trailing slash, an address with a port and a path
// but no scheme, a plain http address, a missing agent name and a missing account list. Several
// tests take the first one or two by position, so the order matters.
const QList<ServerConfig> threeServers = {
    server("1", "https://chat.alfa.com.br/", "Ana", {"Suporte", "Vendas"}),
    server("2", "beta.example.com:3000/app", "", {"Central"}),
    server("3", "http://gama.local", "Bia", {}),
};

// Keeps the order of the list, so comparing the result checks the sequence as well as the
// membership.
QStringList idsOf(const QList<ServerConfig> &servers) {
    QStringList ids;
    for (const ServerConfig &s : servers)
        ids.append(s.id);
    return ids;
}

// Compares the whole label and returns the first match among all descendants, or nullptr when
// there is none. Labels are in Portuguese, as the agent reads them.
QPushButton *buttonWithText(QWidget *parent, const QString &text) {
    for (QPushButton *button : parent->findChildren<QPushButton *>()) {
        if (button->text() == text)
            return button;
    }
    return nullptr;
}

} // namespace

// QTest calls init() and cleanup() around each test function, and around each row of a data-driven
// one, so no row sees the servers, selection or screens of another.
class TestServersScreen : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void cardsFollowTheStoredOrder();
    void emptyStoreOffersToAddAServer();
    void addServerReloadsOnlyAfterASave_data();
    void addServerReloadsOnlyAfterASave();
    void removeAsksFirst_data();
    void removeAsksFirst();
    void openingAnAccountStoresTheSelectionBeforePushing();
    void refreshReadsAgainWithoutTheBigSpinner();
    void failingStoreOffersAnotherTry();
    void aNewTokenUpdatesTheRecordInPlace_data();
    void aNewTokenUpdatesTheRecordInPlace();
    void refusedWritesSaySo_data();
    void refusedWritesSaySo();

private:
    // Stores the servers, then shows the screen as the first of the stack and waits for its
    // first read.
    void showScreen(const QList<ServerConfig> &stored);
    // Searches the widget tree at each call, so a count taken after a reload is that of the cards
    // then present. Take the cards again after a reload instead of keeping earlier pointers.
    QList<ServerCard *> cards() const { return m_screen->findChildren<ServerCard *>(); }
    FloatingButton *floatingButton() const { return m_screen->findChild<FloatingButton *>(); }
    // Reads through Storage and not from the screen, so a test can tell a change that was stored
    // from one that is only shown. It waits for the read to finish.
    QList<ServerConfig> storedServers() { return TestAwait::await(Storage::loadServers()); }

    // Shared with Storage; kept here so that a test can make the next operation fail.
    std::shared_ptr<MemorySecureStore> m_store;
    // Shared with Storage as well; kept to look at the raw entries and to refuse writes for as
    // long as a test needs.
    std::shared_ptr<MemoryPreferences> m_preferences;
    // Optional so that the window can be built after the stores are installed and destroyed before
    // they are reset.
    std::optional<NavigatorWindow> m_ui;
    // This pointer and the next are borrowed from m_ui and are valid only between init() and
    // cleanup().
    QWidget *m_window = nullptr;
    Navigator *m_navigator = nullptr;
    // The tests create the screen but do not delete it; the QPointer turns null when the screen is
    // destroyed along with the rest of the window.
    QPointer<ServersScreen> m_screen;
};

// The stores are installed first, so whatever the window or a screen reads already comes from
// memory.
void TestServersScreen::init() {
    m_store = std::make_shared<MemorySecureStore>();
    m_preferences = std::make_shared<MemoryPreferences>();
    Storage::useBackends(m_store, m_preferences);
    m_ui.emplace();
    m_window = m_ui->window;
    m_navigator = m_ui->navigator;
    // Key presses and focus need an active window; when it does not become active the test
    // function is not run.
    QVERIFY(m_ui->waitForActive());
}

// Also runs after a failed check. The window goes first, while the in-memory stores are still
// installed, so no screen outlives the store it reads from.
void TestServersScreen::cleanup() {
    m_ui.reset();
    Storage::resetBackends();
}

// A token the server stopped accepting is replaced on the server's card: the address is fixed,
// the new token is validated as when adding, and the record keeps its id (and with it the
// remembered account and the drafts), unless the token is another agent's.
void TestServersScreen::aNewTokenUpdatesTheRecordInPlace_data() {
    QTest::addColumn<qint64>("storedAgentId");
    QTest::addColumn<bool>("saved");
    // The cast is needed: a value in a row must have exactly the type of its column, and a plain 7
    // is an int.
    QTest::newRow("the same agent") << qint64(7) << true;
    QTest::newRow("another agent") << qint64(8) << false;
}

// Both rows go through the same form up to the validation. The accepted token is then saved and
// compared in the store; the refused one ends at the error box, with the old token still stored.
void TestServersScreen::aNewTokenUpdatesTheRecordInPlace() {
    QFETCH(qint64, storedAgentId);
    QFETCH(bool, saved);
    StandinServer standin;
    QVERIFY(standin.listen());
    standin.setToken(QStringLiteral("novo-token"));
    // One account on server "5", so its id is 50, the one remembered below.
    ServerConfig stored = server("5", standin.baseUrl(), "Ana Paula Ribeiro", {"Ruv"});
    stored.token = QStringLiteral("token-revogado");
    stored.agentId = storedAgentId;
    // The first server is a bystander: it has to come out of the save unchanged, and it puts the
    // edited server on the second card, hence at(1) below.
    showScreen({threeServers[0], stored});
    // Remembered before the edit, to show at the end that the selection survives the save.
    TestAwait::await(Storage::setLast(QStringLiteral("5"), 50));

    auto buttons = m_screen->findChildren<QToolButton *>(QStringLiteral("newTokenButton"));
    QCOMPARE(buttons.size(), 2);
    QTest::mouseClick(buttons.at(1), Qt::LeftButton);
    QWidget *form = nullptr;
    // The assignment sits inside the condition because the top is looked at again on each try: the
    // cast gives null until the form is there, and the last try leaves it in form.
    QTRY_VERIFY((form = qobject_cast<AddServerScreen *>(m_navigator->top())));
    auto *address = form->findChild<QLineEdit *>(QStringLiteral("addressField"));
    QCOMPARE(address->text(), stored.url);
    QVERIFY(address->isReadOnly());
    form->findChild<QLineEdit *>(QStringLiteral("tokenField"))->setText("novo-token");
    auto *validate = form->findChild<PrimaryButton *>(QStringLiteral("validateButton"));
    QTest::mouseClick(validate, Qt::LeftButton);
    // QTRY_VERIFY looks at once and then keeps trying, so this waits for the validation only
    // because the click makes the button busy straight away.
    QTRY_VERIFY(!validate->isBusy());
    auto *save = form->findChild<PrimaryButton *>(QStringLiteral("saveButton"));
    // A token of another agent never gets as far as a save button, so there is nothing to click
    // and the test ends here.
    if (!saved) {
        QVERIFY(!save->isVisible());
        QCOMPARE(form->findChild<ErrorBox *>()->message(),
                 QStringLiteral("Este token é de outro agente deste servidor."));
        QCOMPARE(storedServers().at(1).token, QStringLiteral("token-revogado"));
        return;
    }
    QTest::mouseClick(save, Qt::LeftButton);
    QTRY_COMPARE(m_navigator->top(), m_screen.data());
    const QList<ServerConfig> after = storedServers();
    // Same ids in the same order: the record was replaced where it stood, neither appended as a
    // third nor moved.
    QCOMPARE(idsOf(after), (QStringList{"1", "5"}));
    QCOMPARE(after.at(1).token, QStringLiteral("novo-token"));
    QCOMPARE(after.at(1).pubsubToken, standin.data().profile["pubsub_token"].toString());
    QCOMPARE(after.at(0), threeServers[0]);
    QCOMPARE(TestAwait::await(Storage::getLast())->first, QStringLiteral("5"));
}

void TestServersScreen::showScreen(const QList<ServerConfig> &stored) {
    TestAwait::await(Storage::saveServers(stored));
    m_screen = new ServersScreen;
    // Connected before the push, so a read that ends early is still counted.
    QSignalSpy loaded(m_screen.data(), &ServersScreen::loadFinished);
    m_navigator->push(m_screen);
    // Looked at before the test waits for anything: until the first read is in, there is a spinner
    // and no button for adding.
    QVERIFY(m_screen->findChild<Spinner *>(QStringLiteral("loadingSpinner"))->isVisible());
    QVERIFY(!floatingButton()->isVisible());
    QVERIFY(loaded.wait());
    QVERIFY(!m_screen->isLoading());
}

void TestServersScreen::cardsFollowTheStoredOrder() {
    showScreen(threeServers);
    auto *bar = m_screen->findChild<AppBar *>();
    QCOMPARE(bar->title(), QStringLiteral("RUV CHAT"));
    // The first screen of the stack has nowhere to go back to.
    QVERIFY(!bar->findChild<QToolButton *>()->isVisible());
    QCOMPARE(m_screen->findChild<SectionCaption *>()->text(), QStringLiteral("MEUS SERVIDORES"));
    QVERIFY(floatingButton()->isVisible());
    QCOMPARE(floatingButton()->text(), QStringLiteral("SERVIDOR"));

    const QList<ServerCard *> shown = cards();
    QCOMPARE(shown.size(), 3);
    // The card shows host and port only: "beta.example.com:3000/app" loses its path but keeps the
    // port, and the first address loses its scheme and final slash.
    const QStringList hosts = {"chat.alfa.com.br", "beta.example.com:3000", "gama.local"};
    // An empty string stands for a server without an agent name.
    const QStringList agents = {"Ana", QString(), "Bia"};
    const QList<QStringList> accountNames = {{"Suporte", "Vendas"}, {"Central"}, {}};
    for (int i = 0; i < 3; ++i) {
        ServerCard *card = shown[i];
        QVERIFY(card->isVisible());
        QCOMPARE(card->findChild<QLabel *>(QStringLiteral("serverHost"))->text(), hosts[i]);
        auto *agent = card->findChild<QLabel *>(QStringLiteral("serverAgent"));
        // The label may be absent altogether; that counts as an empty name.
        QCOMPARE(agent ? agent->text() : QString(), agents[i]);
        QStringList lines;
        // Takes the accessible name, so this also checks what a screen reader announces for each
        // account.
        for (const AccountLine *line : card->findChildren<AccountLine *>())
            lines.append(line->accessibleName());
        QCOMPARE(lines, accountNames[i]);
        // Expected on the third card too, which has no accounts below its divider.
        QVERIFY(card->findChild<QFrame *>(QStringLiteral("serverCardDivider")));
        auto *remove = card->findChild<QToolButton *>(QStringLiteral("removeServerButton"));
        QCOMPARE(remove->accessibleName(), QStringLiteral("Remover servidor"));
    }
}

// With nothing stored, the empty state takes over the adding of a server and the floating button
// stays hidden, so the screen offers a single way in.
void TestServersScreen::emptyStoreOffersToAddAServer() {
    showScreen({});
    auto *empty = m_screen->findChild<ServersEmptyState *>();
    QVERIFY(empty->isVisible());
    QVERIFY(!floatingButton()->isVisible());
    QVERIFY(cards().isEmpty());
    // All label texts are gathered first, so the checks below do not depend on how the empty state
    // lays its labels out.
    const QStringList texts = [&] {
        QStringList list;
        for (const QLabel *label : empty->findChildren<QLabel *>())
            list.append(label->text());
        return list;
    }();
    QVERIFY(texts.contains(QStringLiteral("Nenhum servidor cadastrado")));
    QVERIFY(texts.contains(
        QStringLiteral("Adicione um servidor Chatwoot com URL e token para começar.")));

    auto *add = empty->findChild<QAbstractButton *>(QStringLiteral("addServerButton"));
    QCOMPARE(add->text(), QStringLiteral("Adicionar servidor"));
    QTest::mouseClick(add, Qt::LeftButton);
    // No waiting here: the click itself must have pushed the form by the time it returns.
    QVERIFY(qobject_cast<AddServerScreen *>(m_navigator->top()));
}

// The result is what the form hands back when it is popped: an invalid QVariant for leaving
// without a save, true for a save.
void TestServersScreen::addServerReloadsOnlyAfterASave_data() {
    QTest::addColumn<QVariant>("result");
    QTest::addColumn<bool>("reloads");
    QTest::newRow("back without saving") << QVariant() << false;
    QTest::newRow("saved") << QVariant(true) << true;
}

void TestServersScreen::addServerReloadsOnlyAfterASave() {
    QFETCH(QVariant, result);
    QFETCH(bool, reloads);
    showScreen({threeServers[0]});
    QTest::mouseClick(floatingButton(), Qt::LeftButton);
    QVERIFY(qobject_cast<AddServerScreen *>(m_navigator->top()));

    // Another server reaches the store while the add-server screen is open.
    TestAwait::await(Storage::upsertServer(threeServers[1]));
    // Made after the store was changed and just before the pop, so it counts only reads that the
    // return causes.
    QSignalSpy loaded(m_screen.data(), &ServersScreen::loadFinished);
    // Pops the form from outside with the result of the row; no field is filled in, so only the
    // list's reaction is tested.
    QVERIFY(m_navigator->pop(result));
    if (reloads)
        QVERIFY(loaded.wait());
    else
        QTest::qWait(100); // room for a read that must not come
    QCOMPARE(loaded.size(), reloads ? 1 : 0);
    // The second server is in the store in both rows. One card in the row without a save means
    // that the list was not read, two that it was.
    QCOMPARE(cards().size(), reloads ? 2 : 1);
}

// The ways out of the removal dialog. Cancel and Escape have to leave everything as it was.
enum class Answer { Cancel, Escape, Remove };

// storedCount is how many of threeServers are stored, and remaining the ids expected afterwards.
// Removing one of two keeps the list, removing the only one brings the empty state. The unsent
// counts 0, 1 and 3 cover the three wordings of the question.
void TestServersScreen::removeAsksFirst_data() {
    QTest::addColumn<int>("storedCount");
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<QStringList>("remaining");
    QTest::addColumn<int>("unsent");
    QTest::newRow("cancelled") << 1 << Answer::Cancel << QStringList{"1"} << 0;
    QTest::newRow("dismissed") << 1 << Answer::Escape << QStringList{"1"} << 0;
    QTest::newRow("one of two removed") << 2 << Answer::Remove << QStringList{"2"} << 0;
    QTest::newRow("last one removed") << 1 << Answer::Remove << QStringList{} << 0;
    QTest::newRow("with one unsent message") << 1 << Answer::Cancel << QStringList{"1"} << 1;
    QTest::newRow("with unsent messages") << 2 << Answer::Remove << QStringList{"2"} << 3;
}

void TestServersScreen::removeAsksFirst() {
    QFETCH(int, storedCount);
    QFETCH(Answer, answer);
    QFETCH(QStringList, remaining);
    QFETCH(int, unsent);
    QTemporaryDir outbox;
    // Puts the outbox folder back on every way out, including a failed check. The previous folder
    // is captured here, before the next statement changes it, and the guard runs before the
    // temporary directory, declared earlier, is deleted.
    const auto restoreFolder =
        qScopeGuard([previous = OutboxFile::folder()] { OutboxFile::setFolder(previous); });
    OutboxFile::setFolder(outbox.path());
    QList<OutboxEntry> waiting;
    // The echo ids are "0", "1" and so on, so each waiting message is distinct.
    for (int i = 0; i < unsent; ++i) {
        OutboxEntry entry;
        entry.echoId = QString::number(i);
        entry.conversationId = 7;
        entry.content = QStringLiteral("ainda não foi");
        waiting.append(entry);
    }
    // Split over two accounts of the server; another server's stay.
    QVERIFY(OutboxFile::save(QStringLiteral("1"), 10, waiting.mid(0, 1)));
    // With three unsent messages, account 10 gets one and account 11 gets two, so the question is
    // right only if it adds up both. With none or one, this list is empty and saving it must still
    // succeed.
    QVERIFY(OutboxFile::save(QStringLiteral("1"), 11, waiting.mid(1)));
    // The same account number under another server: discarding has to go by the server, not by the
    // account alone.
    QVERIFY(OutboxFile::save(QStringLiteral("2"), 10, waiting));
    showScreen(threeServers.mid(0, storedCount));
    TestAwait::await(Storage::setLast(QStringLiteral("1"), 10));

    QTest::mouseClick(
        cards().first()->findChild<QToolButton *>(QStringLiteral("removeServerButton")),
        Qt::LeftButton);
    // Read straight after the click, so the question must be on the stack by then, before anything
    // is removed.
    QWidget *dialog = m_navigator->top();
    QVERIFY(dialog != m_screen);
    QStringList texts;
    for (const QLabel *label : dialog->findChildren<QLabel *>())
        texts.append(label->text());
    QVERIFY2(texts.contains(QStringLiteral("Remover servidor")), qPrintable(texts.join('|')));
    // The server is named by its host, as on its card. Nothing is added when no message waits.
    QString question = QStringLiteral("Remover \"chat.alfa.com.br\" e suas contas salvas?");
    // One message has its own singular sentence; three give "3 mensagens" in the plural one.
    if (unsent == 1)
        question += QStringLiteral("\n\n1 mensagem ainda não enviada será descartada.");
    else if (unsent > 1)
        question +=
            QStringLiteral("\n\n%1 mensagens ainda não enviadas serão descartadas.").arg(unsent);
    QVERIFY2(texts.contains(question), qPrintable(texts.join('|')));
    QVERIFY(buttonWithText(dialog, QStringLiteral("Cancelar")));

    // Connected before the answer is given, so the read that follows a removal cannot slip past.
    QSignalSpy loaded(m_screen.data(), &ServersScreen::loadFinished);
    switch (answer) {
    case Answer::Cancel:
        QTest::mouseClick(buttonWithText(dialog, QStringLiteral("Cancelar")), Qt::LeftButton);
        break;
    case Answer::Escape:
        // Sent to the window and not to the dialog, to go the way of a key the agent presses.
        QTest::keyClick(m_window, Qt::Key_Escape);
        break;
    case Answer::Remove:
        QTest::mouseClick(buttonWithText(dialog, QStringLiteral("Remover")), Qt::LeftButton);
        // Only a removal changes the list, so only here is there a new read to wait for.
        QVERIFY(loaded.wait());
        break;
    }
    QCOMPARE(m_navigator->top(), m_screen.data());
    // Only a confirmed removal discards the messages of server "1", in both accounts.
    QCOMPARE(OutboxFile::countOfServer(QStringLiteral("1")), answer == Answer::Remove ? 0 : unsent);
    QCOMPARE(OutboxFile::countOfServer(QStringLiteral("2")), unsent);
    QCOMPARE(idsOf(storedServers()), remaining);
    QCOMPARE(cards().size(), remaining.size());
    QCOMPARE(floatingButton()->isVisible(), !remaining.isEmpty());
    // The empty state is a child of the screen even while cards are shown; it is hidden, not
    // missing.
    QCOMPARE(m_screen->findChild<ServersEmptyState *>()->isVisible(), remaining.isEmpty());
    // The last selection is left for the start-up to judge.
    const auto last = TestAwait::await(Storage::getLast());
    QVERIFY(last.has_value());
    QCOMPARE(last->first, QStringLiteral("1"));
}

void TestServersScreen::openingAnAccountStoresTheSelectionBeforePushing() {
    // The opened account's screen talks to its server at once: a closed loopback port keeps
    // the test off the network.
    QList<ServerConfig> servers = threeServers;
    servers[0].url = QStringLiteral("http://127.0.0.1:9/");
    showScreen(servers);
    // Stays empty until the conversations screen first comes to the top, and then keeps what was
    // stored at that moment.
    std::optional<QVariant> lastWhenPushed;
    connect(m_navigator, &Navigator::changed, this, [&] {
        // Reads the entry during the push itself. Looking only after the test has waited would
        // also accept a selection stored too late.
        if (qobject_cast<ConversationsScreen *>(m_navigator->top()) && !lastWhenPushed)
            lastWhenPushed = m_preferences->entries().value(QStringLiteral("ruv_last"));
    });

    // The second account of the first server, so a screen that always took the first would be
    // noticed. It is opened from the keyboard.
    AccountLine *vendas = cards()[0]->findChildren<AccountLine *>()[1];
    vendas->setFocus();
    QTest::keyClick(vendas, Qt::Key_Space);
    QTRY_VERIFY(qobject_cast<ConversationsScreen *>(m_navigator->top()));
    // Server id and account id joined by a colon: the second account of server "1" has id 10 + 1 =
    // 11.
    QCOMPARE(lastWhenPushed, std::optional<QVariant>(QStringLiteral("1:11")));

    auto *opened = qobject_cast<ConversationsScreen *>(m_navigator->top());
    QCOMPARE(opened->server().id, servers[0].id);
    QCOMPARE(opened->account(), servers[0].accounts[1]);

    // Coming back (Escape closes the list) reads nothing again.
    QSignalSpy loaded(m_screen.data(), &ServersScreen::loadFinished);
    QVERIFY(m_navigator->maybePop());
    QCOMPARE(m_navigator->top(), m_screen.data());
    // Time for a read to show up, since its absence is what is checked.
    QTest::qWait(100);
    QCOMPARE(loaded.size(), 0);
}

void TestServersScreen::refreshReadsAgainWithoutTheBigSpinner() {
    showScreen({threeServers[0]});
    // Goes into the store behind the screen's back, so the second card can only come from the
    // refresh.
    TestAwait::await(Storage::upsertServer(threeServers[2]));
    auto *list = m_screen->findChild<RefreshableList *>();
    QSignalSpy finished(list, &RefreshableList::refreshFinished);
    list->view()->setFocus();
    QTest::keyClick(list->view(), Qt::Key_F5);
    // Right after the key, with the read still under way: the list has its own sign of refreshing,
    // and isLoading(), which goes with the big spinner, stays false.
    QVERIFY(list->isRefreshing());
    QVERIFY(!m_screen->isLoading());
    QVERIFY(list->isVisible());
    QVERIFY(finished.wait());
    QCOMPARE(cards().size(), 2);
    QVERIFY(floatingButton()->isVisible());
}

// Does not use showScreen(), whose save would come between arming the failure and the screen's
// read, and which expects a good first read.
void TestServersScreen::failingStoreOffersAnotherTry() {
    TestAwait::await(Storage::saveServers({threeServers[0]}));
    m_store->failNext();
    m_screen = new ServersScreen;
    QSignalSpy loaded(m_screen.data(), &ServersScreen::loadFinished);
    m_navigator->push(m_screen);
    // loadFinished is emitted for a failed read too; the error view tells the two apart.
    QVERIFY(loaded.wait());

    auto *failure = m_screen->findChild<LoadErrorView *>();
    QVERIFY(failure->isVisible());
    QCOMPARE(failure->findChild<QLabel *>(QStringLiteral("loadErrorMessage"))->text(),
             QStringLiteral("Não foi possível ler os servidores salvos."));
    QVERIFY(!m_screen->findChild<Spinner *>(QStringLiteral("loadingSpinner"))->isVisible());
    QVERIFY(!floatingButton()->isVisible());

    QCOMPARE(failure->retryButton()->text(), QStringLiteral("Tentar de novo"));
    QTest::mouseClick(failure->retryButton(), Qt::LeftButton);
    // The failure was for one operation only, so the second try succeeds without resetting
    // anything. wait() needs a new signal, the earlier one does not satisfy it.
    QVERIFY(loaded.wait());
    QVERIFY(!failure->isVisible());
    QCOMPARE(cards().size(), 1);
    QVERIFY(floatingButton()->isVisible());
}

void TestServersScreen::refusedWritesSaySo_data() {
    QTest::addColumn<bool>("removing");
    QTest::addColumn<QString>("toast");
    QTest::newRow("removing a server") << true << "Não foi possível remover o servidor";
    QTest::newRow("opening an account")
        << false << "Não foi possível lembrar esta conta para a próxima abertura";
}

// A store that refuses a write is said in red; the list shows what the store still holds.
void TestServersScreen::refusedWritesSaySo() {
    QFETCH(bool, removing);
    QList<ServerConfig> servers = threeServers.mid(0, 2);
    servers[0].url = QStringLiteral("http://127.0.0.1:9/"); // the opened account stays offline
    showScreen(servers);
    if (removing) {
        QTest::mouseClick(
            cards().first()->findChild<QToolButton *>(QStringLiteral("removeServerButton")),
            Qt::LeftButton);
        QSignalSpy loaded(m_screen.data(), &ServersScreen::loadFinished);
        // Armed once the dialog is open, so the failure falls on the store operation that follows
        // the confirmation.
        m_store->failNext();
        QTest::mouseClick(buttonWithText(m_navigator->top(), QStringLiteral("Remover")),
                          Qt::LeftButton);
        // A refused removal is followed by a read as well, which is how both cards are still there
        // afterwards.
        QVERIFY(loaded.wait());
        QCOMPARE(idsOf(storedServers()), QStringList({"1", "2"}));
        QCOMPARE(cards().size(), 2);
    } else {
        // Unlike failNext(), this lasts until it is switched off.
        m_preferences->setFailing(true);
        AccountLine *line = cards()[0]->findChildren<AccountLine *>()[0];
        line->setFocus();
        QTest::keyClick(line, Qt::Key_Space);
        // The toast shows that the write has been refused; switching the failure off earlier could
        // let it through.
        QTRY_VERIFY(!SheetProbe::toastText(m_window).isEmpty());
        m_preferences->setFailing(false);
        // The account opens all the same: only resuming it at the next start is lost.
        QTRY_VERIFY(qobject_cast<ConversationsScreen *>(m_navigator->top()));
    }
    QTRY_VERIFY(SheetProbe::shownToast(m_window));
    QFETCH(QString, toast);
    QCOMPARE(SheetProbe::toastText(m_window), toast);
    QCOMPARE(SheetProbe::shownToast(m_window)->background(), Theme::danger);
}

// Supplies main() with the application object. The moc include after it is needed because the test
// class, a Q_OBJECT, is declared in a source file.
QTEST_MAIN(TestServersScreen)
#include "tst_servers_screen.moc"

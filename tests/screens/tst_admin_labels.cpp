/*
 * Drives the labels screen and one label's conversation list against the test server, from colours
 * and counts to creation and deletion. init() gives account 1 three labels and spreads "contagem"
 * over a known number of conversations and contacts, so the counts can be checked exactly. The
 * labels screen loads in two stages: the labels come first, then a pair of counts for each label
 * with a title. Tests that look at later requests therefore wait until two labels are counted and
 * only then empty the request log.
 */
#include "common/await_task.h"
#include "screens/admin/admin_conversation_delegate.h"
#include "screens/admin/label_conversations_screen.h"
#include "screens/admin/marcadores_screen.h"
#include "screens/admin_probe.h"
#include "screens/chat/chat_screen.h"
#include "screens/navigator_window.h"
#include "services/chatwoot_api.h"
#include "session/account_session.h"
#include "session/label_palette.h"
#include "theme.h"
#include "ui/app_bar.h"
#include "ui/floating_button.h"
#include "ui/refreshable_list.h"
#include "widgets/conversation_list_model.h"
#include "widgets/conversation_list_view.h"

#include <QToolButton>
#include <QUrlQuery>

using namespace AdminProbe;

namespace {

const QString labelsPath = accountPath + QStringLiteral("/labels");
const QString conversationsPath = accountPath + QStringLiteral("/conversations");
const QString contactsFilterPath = accountPath + QStringLiteral("/contacts/filter");

// Undefined leaves a key out, while an empty title is kept as "". init() uses both: label 41 has
// an empty title and label 42 has no colour.
QJsonObject label(qint64 id, const QJsonValue &title, const QJsonValue &colour) {
    QJsonObject object{{"id", id}, {"description", ""}};
    if (!title.isUndefined())
        object.insert("title", title);
    if (!colour.isUndefined())
        object.insert("color", colour);
    return object;
}

// What a label's row says under its title.
QString countsOf(AdminRow *row) {
    // A row shows either the counting text or two separate counts. The counts are joined with a
    // bar, as in "5 conversas|2 contatos", so that one comparison covers both. A row with neither
    // gives an empty string, which matches no expected text.
    if (auto *counting = row->findChild<QLabel *>("countingText"))
        return counting->text();
    const auto *conversations = row->findChild<QLabel *>("conversationCount");
    const auto *contacts = row->findChild<QLabel *>("contactCount");
    if (!conversations || !contacts)
        return QString();
    return conversations->text() + u'|' + contacts->text();
}

} // namespace

// Labels: colours, counts, creation and deletion, and the active conversations of one label.
class TestAdminLabels : public AdminTestBase {
    Q_OBJECT

private:
    // Leaves the request log alone, because the counts are still on their way when the labels have
    // loaded. Returns null if the load does not finish.
    MarcadoresScreen *open() {
        auto *screen = new MarcadoresScreen(m_api.get(), m_record, 1, nullptr);
        navigator()->push(screen);
        if (!waitForLoad(screen))
            return nullptr;
        return screen;
    }

    // Gives the label "contagem" to 3 open, 2 pending and 1 resolved conversation and to 2
    // contacts, and takes it from everything else.
    void spreadCountedLabel() {
        StandinAccount &account = *m_server.data().account(1);
        // By position: 0, 2 and 5 are open, 1 and 4 pending, 3 resolved. The account needs at
        // least six conversations for the counts to come out; those after the sixth lose their
        // labels.
        const QStringList statuses{"open", "pending", "open", "resolved", "pending", "open"};
        for (int i = 0; i < account.conversations.size(); ++i) {
            QJsonObject &conversation = account.conversations[i];
            if (i < statuses.size()) {
                conversation["status"] = statuses.at(i);
                conversation["labels"] = QJsonArray{"contagem"};
            } else {
                conversation["labels"] = QJsonArray();
            }
        }
        // Emptied first, so that no other contact still carries the label. The first two contacts
        // then make up the count of 2, which needs them to have different ids.
        account.contactLabels.clear();
        account.contactLabels.insert(account.contacts.at(0)["id"].toInteger(), {"contagem"});
        account.contactLabels.insert(account.contacts.at(1)["id"].toInteger(), {"contagem"});
    }

private slots:
    void initTestCase() { QVERIFY(startServer()); }

    // Label 40 has conversations and contacts to count, 41 has no title and so is never counted,
    // and 42 has a title but is used nowhere, which must give real zeros. The spread is repeated
    // for each test because the server's data outlives them.
    void init() {
        m_server.clearOverrides();
        m_server.data().account(1)->labels = {label(40, "contagem", "#1f93ff"),
                                              label(41, "", "#abc"),
                                              label(42, "vazio", QJsonValue::Undefined)};
        spreadCountedLabel();
        openWindow();
    }

    void cleanup() { closeWindow(); }

    // Expected values are written alpha first, as #AARRGGBB.
    void colours_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("argb");
        QTest::newRow("six digits: opaque") << "#1f93ff"
                                            << "#ff1f93ff";
        QTest::newRow("three digits: each doubled") << "#abc"
                                                    << "#ffaabbcc";
        QTest::newRow("three digits in capitals") << "#F0A"
                                                  << "#ffff00aa";
        QTest::newRow("eight digits: alpha first") << "#80112233"
                                                   << "#80112233";
        // Text that cannot be read gives opaque #6c5ce7, the same colour that create() expects for
        // a new label.
        QTest::newRow("no hash: unreadable") << "1f93ff"
                                             << "#ff6c5ce7";
        QTest::newRow("a word") << "blue"
                                << "#ff6c5ce7";
        QTest::newRow("empty") << ""
                               << "#ff6c5ce7";
        // 4278190335 is 0xff0000ff, so the number is taken as alpha, red, green and blue from the
        // top byte down: opaque blue.
        QTest::newRow("a decimal number") << "4278190335"
                                          << "#ff0000ff";
        // The four digits fill the two lowest bytes, with ff in the byte above them and 00 left as
        // alpha: 0x00ffabcd.
        QTest::newRow("four digits, read as a number") << "#abcd"
                                                       << "#00ffabcd";
    }

    void colours() {
        QFETCH(QString, text);
        QFETCH(QString, argb);
        // HexArgb keeps the alpha in the text; the default format of name() drops it, and the last
        // two rows could not be told from opaque colours.
        QCOMPARE(MarcadoresScreen::_color(text).name(QColor::HexArgb), argb);
    }

    // Every titled label is counted at once; a row says "contando…" until its pair of
    // counts arrives, and a label without a title is never counted.
    void countsFollowTheirRows() {
        auto *screen = new MarcadoresScreen(m_api.get(), m_record, 1, nullptr);
        // The spy has to exist before the screen is pushed, or an early countsArrived could be
        // missed. This is why the test does not use open().
        QSignalSpy arrived(screen, &MarcadoresScreen::countsArrived);
        navigator()->push(screen);
        QCOMPARE(screen->appBar()->title(), QStringLiteral("Marcadores"));
        QCOMPARE(screen->pages()->currentWidget(), screen->pages()->spinnerPage());
        QVERIFY(waitForLoad(screen));
        QCOMPARE(titlesOf(screen), (QStringList{"contagem", "", "vazio"}));
        QStringList shown;
        for (AdminRow *row : rowsOf(screen))
            shown << countsOf(row);
        // All three rows still say they are counting, which shows that the load ends without
        // waiting for the counts.
        QCOMPARE(shown, (QStringList{"contando…", "contando…", "contando…"}));

        // One signal for each label with a title, so two for three labels.
        QTRY_COMPARE(arrived.size(), 2);
        shown.clear();
        for (AdminRow *row : rowsOf(screen))
            shown << countsOf(row);
        // Resolved conversations are not counted.
        QCOMPARE(shown,
                 (QStringList{"5 conversas|2 contatos", "contando…", "0 conversas|0 contatos"}));
        // One contact request for each of the two titled labels, and two conversation requests for
        // each, one for open and one for pending: 2 and 4.
        QCOMPARE(countOf(m_server, "POST", contactsFilterPath), 2);
        QCOMPARE(countOf(m_server, "GET", conversationsPath), 4);

        // A reload keeps the counts it has until new ones come.
        m_server.clearRequests();
        // Holding back the contact reply for 300 ms holds back the whole pair of counts, so the
        // old texts can still be read after the labels have loaded again.
        RouteOverride slow;
        slow.delayMs = 300;
        m_server.overrideRoute("POST", contactsFilterPath, slow);
        screen->_load();
        QVERIFY(waitForLoad(screen));
        QCOMPARE(countsOf(rowsOf(screen).at(0)), QStringLiteral("5 conversas|2 contatos"));
        // The spy keeps adding up: two signals from the first load and two from the reload.
        QTRY_COMPARE(arrived.size(), 4);
    }

    // A count the server refuses is unknown: a dash, never a real-looking 0.
    void aRefusedCountShowsADash() {
        // Only the conversation requests fail here, so half of the pair is known and must still be
        // shown.
        answer(m_server, "GET", conversationsPath, 500);
        MarcadoresScreen *screen = open();
        QVERIFY(screen);
        QTRY_COMPARE(screen->counts().size(), 2);
        QCOMPARE(countsOf(rowsOf(screen).at(0)), QStringLiteral("— conversas|2 contatos"));
        // The first override stays in force, so after this reload both halves are refused.
        answer(m_server, "POST", contactsFilterPath, 403);
        screen->_load();
        // Polled, because the row keeps its earlier "2 contatos" until the new counts arrive.
        QTRY_COMPARE(countsOf(rowsOf(screen).at(0)), QStringLiteral("— conversas|— contatos"));
        QCOMPARE(toastText(m_window->window), QString());
    }

    void create_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("confirm");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("sent"); // "-": nothing sent; "!": nothing sent, a toast says why
        QTest::addColumn<QString>("toast");
        // The outer blanks go, capitals become small and the inner blank becomes an underscore: "
        // Cliente VIP  " is sent as "cliente_vip".
        QTest::newRow("trimmed, lower case, underscores")
            << "  Cliente VIP  " << true << 200 << "cliente_vip"
            << "Marcador criado";
        QTest::newRow("accents stay") << "Pós Venda" << true << 200 << "pós_venda"
                                      << "Marcador criado";
        // Each blank gets its own underscore; runs of blanks are not drawn together.
        QTest::newRow("two blanks, two underscores") << "a  b" << true << 200 << "a__b"
                                                     << "Marcador criado";
        // Nothing is left after trimming, so the dialog itself refuses to confirm. The invalid
        // names further down get past the dialog and are turned away with a toast instead.
        QTest::newRow("blank") << "   " << true << 200 << "-"
                               << "";
        QTest::newRow("cancelled") << "vip" << false << 200 << "-"
                                   << "";
        QTest::newRow("refused") << "vip" << true << 422 << "vip"
                                 << "Falha ao criar";
        // The server takes two or more letters, digits, "_" or "-", the first a letter or digit.
        const QString invalid =
            QStringLiteral("Nome inválido: use ao menos 2 letras ou números; além deles, só _ e -");
        // Each of these breaks a different rule: "x" is too short, "vip!" holds a character that
        // is not allowed, and "-vip" starts with one that is allowed only later in the name.
        QTest::newRow("one letter") << "x" << true << 200 << "!" << invalid;
        QTest::newRow("punctuation") << "vip!" << true << 200 << "!" << invalid;
        QTest::newRow("a leading dash") << "-vip" << true << 200 << "!" << invalid;
    }

    void create() {
        QFETCH(QString, typed);
        QFETCH(bool, confirm);
        QFETCH(int, status);
        QFETCH(QString, sent);
        QFETCH(QString, toast);
        answer(m_server, "POST", labelsPath, status);
        MarcadoresScreen *screen = open();
        QVERIFY(screen);
        // Count requests still under way would land in the log after it was emptied and spoil the
        // check that nothing was sent, so both pairs have to be in first.
        QTRY_COMPARE(screen->counts().size(), 2);
        m_server.clearRequests();

        screen->floatingButton()->click();
        QCOMPARE(screen->floatingButton()->text(), QStringLiteral("Novo marcador"));
        QWidget *dialog = navigator()->top();
        QCOMPARE(dialog->findChild<QLabel *>("dialogTitle")->text(),
                 QStringLiteral("Novo marcador"));
        QCOMPARE(dialog->findChild<QLineEdit *>("title")->placeholderText(),
                 QStringLiteral("ex: cliente_vip"));
        QVERIFY(fill(navigator(), "title", typed));
        // Only a blank title has to be refused by the dialog. A cancelled row also sends nothing,
        // but closes with its own button.
        if (confirm && sent == "-")
            QVERIFY(confirmRefused(navigator()));
        else
            dialogButton(navigator(), confirm ? "confirm" : "cancel")->click();
        QTRY_COMPARE(navigator()->top(), screen);
        if (sent == "-") {
            QVERIFY(nothingHappened(m_server, m_window->window));
            return;
        }
        if (sent == "!") {
            QTRY_COMPARE(toastText(m_window->window), toast);
            QCOMPARE(toastColour(m_window->window), Theme::danger);
            // The toast is already up at this point, so the name was judged here and the server
            // was never asked.
            QCOMPARE(countOf(m_server, "POST", labelsPath), 0);
            return;
        }
        QTRY_COMPARE(toastText(m_window->window), toast);
        QCOMPARE(toastColour(m_window->window), status == 200 ? Theme::success : Theme::danger);
        // The whole body is compared: the colour, the empty description and the sidebar flag are
        // fixed, and only the title comes from what was typed.
        QCOMPARE(lastBody(m_server, "POST", labelsPath), (QJsonObject{{"title", sent},
                                                                      {"color", "#6C5CE7"},
                                                                      {"description", ""},
                                                                      {"show_on_sidebar", true}}));
        // A label that was created makes the screen read its labels again once; a refused one does
        // not.
        QTRY_COMPARE(countOf(m_server, "GET", labelsPath), status == 200 ? 1 : 0);
    }

    // "close" says how the dialog is left. A tap outside has to count as a cancel: no request, no
    // toast and all three labels still there.
    void remove_data() {
        QTest::addColumn<QString>("close");
        QTest::addColumn<bool>("dropped");
        QTest::addColumn<QString>("toast");
        QTest::addColumn<QStringList>("titlesAfter");
        QTest::newRow("confirmed") << "confirm" << false << "Excluído" << QStringList{"", "vazio"};
        QTest::newRow("cancelled")
            << "cancel" << false << "" << QStringList{"contagem", "", "vazio"};
        QTest::newRow("tap outside")
            << "outside" << false << "" << QStringList{"contagem", "", "vazio"};
        QTest::newRow("connection lost")
            << "confirm" << true << "Falha ao excluir" << QStringList{"contagem", "", "vazio"};
    }

    void remove() {
        QFETCH(QString, close);
        QFETCH(bool, dropped);
        QFETCH(QString, toast);
        QFETCH(QStringList, titlesAfter);
        // The path ends in 40, the id of "contagem" in row 0. Only its DELETE loses the
        // connection, so the labels themselves still load.
        if (dropped)
            drop(m_server, "DELETE", labelsPath + "/40");
        MarcadoresScreen *screen = open();
        QVERIFY(screen);
        QTRY_COMPARE(screen->counts().size(), 2);
        m_server.clearRequests();

        // The trailing button opens the dialog directly, with no menu in between. The cast is
        // unchecked and relies on this widget being a QToolButton.
        static_cast<QToolButton *>(rowsOf(screen).at(0)->trailing())->click();
        QWidget *dialog = navigator()->top();
        QCOMPARE(dialog->findChild<QLabel *>("dialogTitle")->text(),
                 QStringLiteral("Excluir marcador"));
        QCOMPARE(dialog->findChild<QLabel *>("dialogText")->text(),
                 QStringLiteral("Excluir \"contagem\"? Será removido de todas as conversas."));
        closeDialog(navigator(), close);
        QTRY_COMPARE(navigator()->top(), screen);
        if (toast.isEmpty()) {
            QVERIFY(nothingHappened(m_server, m_window->window));
        } else {
            QTRY_COMPARE(toastText(m_window->window), toast);
        }
        // After a lost connection the label must still be in the list: it goes only when the
        // deletion succeeded.
        QTRY_COMPARE(titlesOf(screen), titlesAfter);
    }

    // Open conversations first, then pending ones; each opens its chat and closing the chat
    // reloads the list. Going back to the labels reloads nothing there.
    void labelConversationsOpenChatsAndReload() {
        // The expected order is taken from the API itself, open before pending, so the test does
        // not depend on how the server sorts within one status. The spread gives 3 + 2 = 5
        // conversations.
        const ConversationsPage open =
            TestAwait::await(m_api->conversations("all", "open", "contagem"));
        const ConversationsPage pending =
            TestAwait::await(m_api->conversations("all", "pending", "contagem"));
        QList<qint64> expected;
        for (const QJsonObject &conversation : open.list + pending.list)
            expected << conversation["id"].toInteger();
        QCOMPARE(expected.size(), 5);

        // The local variable "open" hides the method of that name, hence this->.
        MarcadoresScreen *labels = this->open();
        QVERIFY(labels);
        QTRY_COMPARE(labels->counts().size(), 2);
        m_server.clearRequests();
        rowsOf(labels).at(0)->click();
        auto *screen = qobject_cast<LabelConversationsScreen *>(navigator()->top());
        QVERIFY(screen);
        QCOMPARE(screen->appBar()->title(), QStringLiteral("🏷️ contagem"));
        // Made after the click but before events run again, so the end of the load cannot be
        // missed. The same spy serves for the reload further down, as wait() waits for a new
        // signal.
        QSignalSpy finished(screen, &AdminConversationsScreen::loadFinished);
        QVERIFY(finished.wait());
        QList<qint64> shown;
        for (int row = 0; row < screen->model()->rowCount(); ++row)
            shown << screen->model()->idAt(row);
        QCOMPARE(shown, expected);
        QStringList statuses;
        for (const RecordedRequest &request : m_server.requests()) {
            const QUrlQuery query(QString::fromLatin1(request.query));
            if (request.path == conversationsPath)
                statuses << query.queryItemValue("status") + u'/' +
                                query.queryItemValue("assignee_type");
        }
        // Sorted because the two requests may be recorded in either order; only the order of the
        // rows matters.
        statuses.sort();
        QCOMPARE(statuses, (QStringList{"open/all", "pending/all"}));

        const QJsonObject first = screen->model()->conversationAt(0);
        const QJsonObject sender = first["meta"].toObject()["sender"].toObject();
        const auto row = screen->delegate()->shown(screen->model()->index(0));
        // This list does show the sender's picture, unlike the list of one agent's conversations.
        QCOMPARE(row.pictureUrl, sender["thumbnail"].toString());
        QCOMPARE(row.status, QStringLiteral("open"));

        const QRect rect = screen->view()->visualRect(screen->model()->index(0));
        QTest::mouseClick(screen->view()->viewport(), Qt::LeftButton, {}, rect.center());
        auto *chat = qobject_cast<ChatScreen *>(navigator()->top());
        QVERIFY(chat);
        QCOMPARE(chat->inputs().conversationId, expected.at(0));
        QCOMPARE(chat->inputs().contactId, sender["id"].toInteger());
        QCOMPARE(chat->inputs().myAgentId, 7);

        m_server.clearRequests();
        navigator()->pop();
        QVERIFY(finished.wait());
        // One request for each status again, so closing the chat reloads the list once and not
        // twice.
        QCOMPARE(countOf(m_server, "GET", conversationsPath), 2);

        m_server.clearRequests();
        navigator()->pop();
        QCOMPARE(navigator()->top(), labels);
        // Gives an unwanted reload time to reach the server. Without the wait the count would be 0
        // simply because no events had run.
        QTest::qWait(50);
        QCOMPARE(countOf(m_server, "GET", labelsPath), 0);
    }

    // A label created here has its colour at once wherever the account shows labels.
    void aNewLabelTakesItsColourEverywhere() {
        ChatAccount account;
        account.id = 1;
        account.name = QStringLiteral("Conta");
        const std::shared_ptr<AccountSession> session = AccountSession::open(m_record, account);
        // The screen gets the session's API and not m_api, which ties it to the session whose
        // palette is read below.
        auto *screen = new MarcadoresScreen(session->api(), m_record, 1, nullptr);
        navigator()->push(screen);
        QVERIFY(waitForLoad(screen));
        // Shows that the colour is not known beforehand, so that finding it later can only come
        // from the creation. The palette is asked for the name as sent, "cliente_vip", not as
        // typed.
        QCOMPARE(session->labelPalette()->colourOf(QStringLiteral("cliente_vip")), QString());
        screen->floatingButton()->click();
        QVERIFY(fill(navigator(), "title", QStringLiteral("cliente vip")));
        dialogButton(navigator(), "confirm")->click();
        QTRY_COMPARE(session->labelPalette()->colourOf(QStringLiteral("cliente_vip")),
                     QStringLiteral("#6C5CE7"));
    }

    // No conversation carries "ninguem", since init() leaves them with "contagem" or with no
    // label. Both status lists come back empty, and the load must still end with its signal.
    void labelWithoutConversationsSaysSo() {
        auto *screen = new LabelConversationsScreen(m_api.get(), m_record, 1, nullptr, "ninguem");
        navigator()->push(screen);
        QSignalSpy finished(screen, &AdminConversationsScreen::loadFinished);
        QVERIFY(finished.wait());
        QCOMPARE(screen->pages()->currentWidget(),
                 static_cast<QWidget *>(screen->pages()->emptyLabel()));
        QCOMPARE(screen->pages()->emptyLabel()->text(),
                 QStringLiteral("Nenhuma conversa neste marcador"));
    }
};

QTEST_MAIN(TestAdminLabels)
#include "tst_admin_labels.moc"

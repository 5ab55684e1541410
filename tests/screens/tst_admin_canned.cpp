/*
 * Drives the canned responses screen in a navigator window against a test server, and checks both
 * what the user sees and what the server receives. The server is started once; before each test
 * init restores two known responses and opens a new window, which cleanup closes again. Tests that
 * act on a loaded list go through open(), which also empties the request log, so that later counts
 * cover the action under test and not the first load. create and remove run once for each row of
 * their data tables, which pair an input with the expected request, toast or list.
 */
#include "screens/admin/canned_screen.h"
#include "screens/admin_probe.h"
#include "screens/navigator_window.h"
#include "services/chatwoot_api.h"
#include "theme.h"
#include "ui/app_bar.h"
#include "ui/floating_button.h"

#include <QToolButton>

using namespace AdminProbe;

namespace {

const QString cannedPath = accountPath + QStringLiteral("/canned_responses");

// The code is stored without a slash, so the "/" in the expected titles, such as "/bomdia", is
// added by the screen.
QJsonObject canned(qint64 id, const QString &code, const QString &content) {
    return {{"id", id}, {"short_code", code}, {"content", content}, {"account_id", 1}};
}

} // namespace

// Canned responses: listed with their short codes, created with the short code's slashes
// dropped, deleted after a confirmation.
class TestAdminCanned : public AdminTestBase {
    Q_OBJECT

private:
    // Pushes a new screen and waits for its first load. Null means the wait failed, so callers
    // check the result with QVERIFY before they use it.
    CannedScreen *open() {
        auto *screen = new CannedScreen(m_api.get());
        navigator()->push(screen);
        if (!waitForLoad(screen))
            return nullptr;
        // Must come after the wait, or the GET of the first load would be counted: create expects
        // exactly one GET after a success and none after a refusal.
        m_server.clearRequests();
        return screen;
    }

private slots:
    void initTestCase() { QVERIFY(startServer()); }

    void init() {
        // The server is shared by all tests of the class, so answers that an earlier test fixed
        // are removed before a new window starts loading.
        m_server.clearOverrides();
        // Id 1 belongs to the first row, which is why remove clicks row 0 and expects a DELETE
        // that ends in "/1".
        m_server.data().account(1)->cannedResponses = {
            canned(1, "bomdia", "Bom dia! Como posso ajudar?"),
            canned(2, "pix", "Nossa chave:\nruv@pix.test")};
        openWindow();
    }

    void cleanup() { closeWindow(); }

    void listShowsCodesAndWholeMessages() {
        // Built by hand and not through open(), because the spinner can only be seen before the
        // load has ended.
        auto *screen = new CannedScreen(m_api.get());
        navigator()->push(screen);
        QCOMPARE(screen->appBar()->title(), QStringLiteral("Respostas prontas"));
        QCOMPARE(screen->pages()->currentWidget(), screen->pages()->spinnerPage());
        QVERIFY(waitForLoad(screen));
        QCOMPARE(titlesOf(screen), (QStringList{"/bomdia", "/pix"}));
        QCOMPARE(subtitlesOf(screen),
                 (QStringList{"Bom dia! Como posso ajudar?", "Nossa chave:\nruv@pix.test"}));
        QVERIFY(!rowsOf(screen).at(0)->isTappable());
        QCOMPARE(screen->floatingButton()->text(), QStringLiteral("Nova"));

        // A failed reload keeps the rows; an empty list says so.
        answer(m_server, "GET", cannedPath, 500);
        // A reload switches back to the spinner at once, even with rows at hand; they come back
        // when the 500 arrives.
        screen->_load();
        QCOMPARE(screen->pages()->currentWidget(), screen->pages()->spinnerPage());
        QVERIFY(waitForLoad(screen));
        QCOMPARE(titlesOf(screen), (QStringList{"/bomdia", "/pix"}));
        QCOMPARE(toastText(m_window->window), QString());
        // The fixed 500 has to go before the next load, or the emptied list would not be served
        // and the old rows would stay.
        m_server.clearOverrides();
        m_server.data().account(1)->cannedResponses.clear();
        screen->_load();
        QVERIFY(waitForLoad(screen));
        QCOMPARE(screen->pages()->currentWidget(), screen->pages()->emptyLabel());
        QCOMPARE(screen->pages()->emptyLabel()->text(), QStringLiteral("Nenhuma resposta pronta"));
    }

    void create_data() {
        QTest::addColumn<QString>("shortcut");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("confirm");
        QTest::addColumn<int>("status");
        QTest::addColumn<QJsonObject>("sent"); // empty: nothing sent
        QTest::addColumn<QString>("toast");
        const auto body = [](const QString &code, const QString &content) {
            return QJsonObject{{"short_code", code}, {"content", content}};
        };
        // The message is trimmed as well: " Olá " is sent as "Olá".
        QTest::newRow("leading slash dropped")
            << "/bomdia"
            << " Olá " << true << 200 << body("bomdia", "Olá") << "Resposta criada";
        QTest::newRow("slash inside dropped")
            << "bom/dia"
            << "Olá" << true << 200 << body("bomdia", "Olá") << "Resposta criada";
        // Shows that trimming follows the removal of slashes: "/ bomdia" first becomes " bomdia"
        // and then "bomdia". The other way round, the blank would be sent.
        QTest::newRow("blank behind the slash dropped")
            << "/ bomdia"
            << "Olá" << true << 200 << body("bomdia", "Olá") << "Resposta criada";
        QTest::newRow("only slashes are no code") << "//"
                                                  << "Olá" << true << 200 << QJsonObject() << "";
        QTest::newRow("slashes and blanks are no code")
            << " / / "
            << "Olá" << true << 200 << QJsonObject() << "";
        QTest::newRow("blank shortcut") << "   "
                                        << "Olá" << true << 200 << QJsonObject() << "";
        // The line break counts as blank too, so nothing is left of this message after trimming.
        QTest::newRow("blank message") << "oi"
                                       << " \n " << true << 200 << QJsonObject() << "";
        QTest::newRow("cancelled") << "oi"
                                   << "Olá" << false << 200 << QJsonObject() << "";
        // A refused creation still sends its request, so this row has both a body and a toast.
        QTest::newRow("refused") << "oi"
                                 << "Olá" << true << 422 << body("oi", "Olá") << "Falha ao criar";
    }

    void create() {
        QFETCH(QString, shortcut);
        QFETCH(QString, message);
        QFETCH(bool, confirm);
        QFETCH(int, status);
        QFETCH(QJsonObject, sent);
        QFETCH(QString, toast);
        // Whatever the stand-in would think of the code: the screen's rules are under test.
        answer(m_server, "POST", cannedPath, status);
        CannedScreen *screen = open();
        QVERIFY(screen);

        screen->floatingButton()->click();
        QWidget *dialog = navigator()->top();
        QCOMPARE(dialog->findChild<QLabel *>("dialogTitle")->text(),
                 QStringLiteral("Nova resposta pronta"));
        QCOMPARE(dialog->findChild<QLabel *>("shortCodePrefix")->text(), QStringLiteral("/"));
        QVERIFY(fill(navigator(), "shortCode", shortcut));
        QVERIFY(fill(navigator(), "content", message));
        // Confirming with nothing to send must be refused. A cancelled row has an empty body as
        // well, but takes the other branch because confirm is false. Both branches have to leave
        // the dialog closed, since the next check waits for the screen to be on top.
        if (confirm && sent.isEmpty())
            QVERIFY(confirmRefused(navigator()));
        else
            dialogButton(navigator(), confirm ? "confirm" : "cancel")->click();
        QTRY_COMPARE(navigator()->top(), screen);
        if (sent.isEmpty()) {
            QVERIFY(nothingHappened(m_server, m_window->window));
            return;
        }
        // The toast depends on the server's answer and is therefore polled for. Once it shows, the
        // request has been logged, and colour and body can be compared without waiting.
        QTRY_COMPARE(toastText(m_window->window), toast);
        QCOMPARE(toastColour(m_window->window), status == 200 ? Theme::success : Theme::danger);
        QCOMPARE(lastBody(m_server, "POST", cannedPath), sent);
        // Only a creation reloads the list.
        QTRY_COMPARE(countOf(m_server, "GET", cannedPath), status == 200 ? 1 : 0);
    }

    void remove_data() {
        QTest::addColumn<QString>("close"); // "confirm", "cancel" or "outside"
        QTest::addColumn<bool>("dropped");
        QTest::addColumn<QString>("toast");
        QTest::addColumn<QStringList>("titlesAfter");
        QTest::newRow("confirmed") << "confirm" << false << "Excluída" << QStringList{"/pix"};
        QTest::newRow("cancelled") << "cancel" << false << "" << QStringList{"/bomdia", "/pix"};
        QTest::newRow("tap outside") << "outside" << false << "" << QStringList{"/bomdia", "/pix"};
        // With no answer to the DELETE the list must still show both rows.
        QTest::newRow("connection lost")
            << "confirm" << true << "Falha ao excluir" << QStringList{"/bomdia", "/pix"};
    }

    void remove() {
        QFETCH(QString, close);
        QFETCH(bool, dropped);
        QFETCH(QString, toast);
        QFETCH(QStringList, titlesAfter);
        // Only the DELETE of response 1 is cut off, so the first load in open() still works.
        if (dropped)
            drop(m_server, "DELETE", cannedPath + "/1");
        CannedScreen *screen = open();
        QVERIFY(screen);

        // The cast is not checked at run time, so it relies on the row ending in a QToolButton.
        static_cast<QToolButton *>(rowsOf(screen).at(0)->trailing())->click();
        QWidget *dialog = navigator()->top();
        QCOMPARE(dialog->findChild<QLabel *>("dialogTitle")->text(),
                 QStringLiteral("Excluir resposta"));
        QCOMPARE(dialog->findChild<QLabel *>("dialogText")->text(),
                 QStringLiteral("Excluir \"/bomdia\"?"));
        closeDialog(navigator(), close);
        QTRY_COMPARE(navigator()->top(), screen);
        if (toast.isEmpty()) {
            QVERIFY(nothingHappened(m_server, m_window->window));
        } else {
            QTRY_COMPARE(toastText(m_window->window), toast);
            // Holds for the lost connection too: the request reached the server although its
            // answer did not come back.
            QVERIFY(writes(m_server).contains("DELETE " + cannedPath + "/1"));
        }
        QTRY_COMPARE(titlesOf(screen), titlesAfter);
    }
};

// Supplies main(), which runs the private slots as tests. The .moc include has to follow because
// the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestAdminCanned)
#include "tst_admin_canned.moc"

/*
 * Checks the side drawer of the conversation list and the two bottom sheets for account and
 * availability. The drawer tests build a drawer in a bare window, compare its visible lines from
 * top to bottom and count the signals it emits on a click or key press. The sheet tests push a
 * sheet on a navigator, inspect its rows, choose one or press Escape, and then await the pending
 * answer. Such an answer holds a value for a chosen row and is empty after Escape. Most tests take
 * their cases from a data function that fills the columns they fetch.
 */
#include "common/await_task.h"
#include "screens/navigator_window.h"

#include "screens/conversations/account_switch_sheet.h"
#include "screens/conversations/availability_sheet.h"
#include "screens/conversations/conversations_drawer.h"
#include "screens/conversations/drawer_availability_pill.h"
#include "screens/conversations/drawer_entry_button.h"
#include "theme.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <memory>

using Entry = ConversationsDrawer::Entry;

namespace {

// Stands for the divider in the expected lines, so that its position is compared together with the
// button texts.
const QString dividerMark = QStringLiteral("—");

// findChildren() follows the object tree, which need not match the order on screen. Positions are
// mapped to the window because widgets with different parents have y values that cannot be
// compared directly. The list is taken by value, so the caller's copy keeps its order.
template <typename T> QList<T *> topToBottom(QList<T *> widgets) {
    std::sort(widgets.begin(), widgets.end(), [](const QWidget *a, const QWidget *b) {
        return a->mapTo(a->window(), QPoint()).y() < b->mapTo(b->window(), QPoint()).y();
    });
    return widgets;
}

// Clicks the row, or leaves the sheet with Escape for a negative row.
void chooseRow(const QList<QAbstractButton *> &rows, int row) {
    // Escape goes to the widget that has the focus, as a real key press would, so a sheet has to
    // hold the focus by then.
    if (row < 0)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    else
        QTest::mouseClick(rows[row], Qt::LeftButton);
}

ServerConfig serverWith(const QList<ChatAccount> &accounts) {
    ServerConfig server;
    server.id = QStringLiteral("s1");
    // The drawer and the account sheet are expected to show just the host part of this URL,
    // without the scheme.
    server.url = QStringLiteral("https://chat.example.com.br");
    server.token = QStringLiteral("token");
    server.accounts = accounts;
    return server;
}

// The order matters: the account test expects sheet row i to show account i, and uses index 1 as
// the current account.
const QList<ChatAccount> threeAccounts{
    {1, QStringLiteral("Loja Centro"), QStringLiteral("administrator")},
    {2, QStringLiteral("Loja Norte"), QStringLiteral("agent")},
    {3, QStringLiteral("Suporte"), QStringLiteral("agent")},
};

} // namespace

class TestConversationsDrawer : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { Theme::apply(); }
    // The drawer is a child of this window, so resetting the window deletes the drawer too, and
    // the next test starts without one.
    void cleanup() { m_window.reset(); }

    void entriesFollowTheRole_data();
    void entriesFollowTheRole();
    void availabilityPillFollowsTheValue_data();
    void availabilityPillFollowsTheValue();
    void pressingAnEntryEmitsIt_data();
    void pressingAnEntryEmitsIt();
    void accountSheetAnswersTheChosenAccount_data();
    void accountSheetAnswersTheChosenAccount();
    void availabilitySheetAnswersTheValue_data();
    void availabilitySheetAnswersTheValue();

private:
    // The drawer inside a window of its own, as the navigator holds it.
    ConversationsDrawer *shownDrawer(const QString &role, const QString &availability = {}) {
        const ChatAccount account{7, QStringLiteral("Loja Centro"), role};
        m_window = std::make_unique<QWidget>();
        m_window->resize(400, 1000);
        auto *drawer =
            new ConversationsDrawer(serverWith({account}), account, availability, m_window.get());
        // No layout manages the drawer here, so its height is set by hand. It keeps its own width
        // and fills the 1000 pixels of the window, which gives the longest list of entries room.
        drawer->resize(drawer->width(), m_window->height());
        m_window->show();
        return QTest::qWaitForWindowExposed(m_window.get()) ? drawer : nullptr;
    }

    std::unique_ptr<QWidget> m_window;
};

void TestConversationsDrawer::entriesFollowTheRole_data() {
    QTest::addColumn<QString>("role");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("rolePill");

    // What an agent sees. The account switch is part of it even though shownDrawer() gives the
    // server a single account.
    const QStringList everyone{QStringLiteral("Conversas"),
                               QStringLiteral("Contatos"),
                               dividerMark,
                               QStringLiteral("Ajustes"),
                               QStringLiteral("Trocar conta"),
                               QStringLiteral("Trocar / adicionar servidor")};
    QStringList all = everyone;
    // The five management entries go between "Contatos" and the divider. Inserting at 2 to 6 in
    // rising order pushes the divider from index 2 to index 7 and makes 11 lines out of 6.
    all.insert(2, QStringLiteral("Marcadores"));
    all.insert(3, QStringLiteral("Filas"));
    all.insert(4, QStringLiteral("Agentes"));
    all.insert(5, QStringLiteral("Inboxes / Canais"));
    all.insert(6, QStringLiteral("Respostas prontas"));

    QTest::newRow("administrator")
        << QStringLiteral("administrator") << all << QStringLiteral("Administrador");
    // An account without a role gets the full drawer. A role that is present has to match exactly:
    // with a capital A it counts as an agent, as the last row shows.
    QTest::newRow("no role reported") << QString() << all << QStringLiteral("Administrador");
    QTest::newRow("agent") << QStringLiteral("agent") << everyone << QStringLiteral("Agente");
    QTest::newRow("role in other letter case")
        << QStringLiteral("Administrator") << everyone << QStringLiteral("Agente");
}

void TestConversationsDrawer::entriesFollowTheRole() {
    QFETCH(QString, role);
    QFETCH(QStringList, lines);
    QFETCH(QString, rolePill);

    auto *drawer = shownDrawer(role);
    QVERIFY(drawer);
    QList<QWidget *> pieces;
    for (auto *button : drawer->findChildren<DrawerEntryButton *>())
        pieces.append(button);
    // The divider is a frame and not a button, so the cast in the loop below gives null for it and
    // the mark is recorded instead of a text.
    pieces.append(drawer->findChild<QFrame *>(QStringLiteral("drawerDivider")));
    QStringList shown;
    for (const QWidget *piece : topToBottom(pieces)) {
        QVERIFY(piece->isVisible());
        const auto *button = qobject_cast<const QAbstractButton *>(piece);
        shown.append(button ? button->text() : dividerMark);
    }
    QCOMPARE(shown, lines);
    // One less than the lines, because the divider is a line but not an entry: 10 entries for an
    // administrator, 5 for an agent.
    QCOMPARE(drawer->shownEntries().size(), lines.size() - 1);
    QCOMPARE(drawer->findChild<QLabel *>(QStringLiteral("drawerRole"))->text(), rolePill);
    QCOMPARE(drawer->findChild<QLabel *>(QStringLiteral("drawerAccountName"))->text(),
             QStringLiteral("Loja Centro"));
    QCOMPARE(drawer->findChild<QLabel *>(QStringLiteral("drawerHost"))->text(),
             QStringLiteral("chat.example.com.br"));
}

void TestConversationsDrawer::availabilityPillFollowsTheValue_data() {
    QTest::addColumn<QString>("availability");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QColor>("dot");
    QTest::newRow("online") << QStringLiteral("online") << QStringLiteral("Disponível")
                            << Theme::success;
    QTest::newRow("busy") << QStringLiteral("busy") << QStringLiteral("Ocupado")
                          << Theme::busyAmber;
    QTest::newRow("offline") << QStringLiteral("offline") << QStringLiteral("Invisível")
                             << Theme::mutedGrey;
    // An unknown value shares its grey dot with "offline", so the label is what tells the two
    // apart. Values are matched with their letter case, which is why "Online" lands here as well.
    QTest::newRow("unknown value")
        << QStringLiteral("away") << QStringLiteral("Status") << Theme::mutedGrey;
    QTest::newRow("other letter case")
        << QStringLiteral("Online") << QStringLiteral("Status") << Theme::mutedGrey;
}

void TestConversationsDrawer::availabilityPillFollowsTheValue() {
    QFETCH(QString, availability);
    QFETCH(QString, label);
    QFETCH(QColor, dot);

    // Built with one value and told another: the pill shows the newer one.
    auto *drawer = shownDrawer(QStringLiteral("agent"), QStringLiteral("busy"));
    QVERIFY(drawer);
    drawer->setAvailability(availability);
    auto *pill = drawer->findChild<DrawerAvailabilityPill *>();
    QCOMPARE(pill->text(), label);
    QCOMPARE(pill->dotColor(), dot);

    // A click on the pill is passed on as a signal of the drawer. No sheet opens in this test,
    // since nothing else is connected to that signal.
    QSignalSpy clicked(drawer, &ConversationsDrawer::availabilityClicked);
    QTest::mouseClick(pill, Qt::LeftButton);
    QCOMPARE(clicked.size(), 1);
}

void TestConversationsDrawer::pressingAnEntryEmitsIt_data() {
    QTest::addColumn<QString>("label");
    QTest::addColumn<bool>("keyboard");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QList<Entry>>("emitted");
    QTest::newRow("Contatos") << QStringLiteral("Contatos") << false << true
                              << QList<Entry>{Entry::Contacts};
    // Space is the key that activates a focused button in Qt, so this row covers use without a
    // mouse.
    QTest::newRow("Filas by Space")
        << QStringLiteral("Filas") << true << true << QList<Entry>{Entry::Teams};
    QTest::newRow("Trocar / adicionar servidor")
        << QStringLiteral("Trocar / adicionar servidor") << false << true
        << QList<Entry>{Entry::SwitchServer};
    QTest::newRow("disabled Respostas prontas")
        << QStringLiteral("Respostas prontas") << false << false << QList<Entry>{};
}

void TestConversationsDrawer::pressingAnEntryEmitsIt() {
    QFETCH(QString, label);
    QFETCH(bool, keyboard);
    QFETCH(bool, enabled);
    QFETCH(QList<Entry>, emitted);

    // The administrator role is needed because "Filas" and "Respostas prontas" are missing from an
    // agent's drawer.
    auto *drawer = shownDrawer(QStringLiteral("administrator"));
    QVERIFY(drawer);
    // This sets the same entry in each case, but just the last data row passes false. The click
    // there must leave the spy empty.
    drawer->setEntryEnabled(Entry::Canned, enabled);
    QSignalSpy chosen(drawer, &ConversationsDrawer::entryChosen);
    const auto buttons = drawer->findChildren<DrawerEntryButton *>();
    const auto found = std::find_if(buttons.begin(), buttons.end(),
                                    [&label](auto *button) { return button->text() == label; });
    QVERIFY(found != buttons.end());
    if (keyboard)
        QTest::keyClick(*found, Qt::Key_Space);
    else
        QTest::mouseClick(*found, Qt::LeftButton);

    QList<Entry> got;
    // The spy keeps one argument list per emission, so comparing whole lists checks both which
    // entry was sent and that it was sent once.
    for (const QList<QVariant> &arguments : chosen)
        got.append(arguments.at(0).value<Entry>());
    QCOMPARE(got, emitted);
}

void TestConversationsDrawer::accountSheetAnswersTheChosenAccount_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<std::optional<ChatAccount>>("expected");
    QTest::newRow("another account") << 0 << std::optional(threeAccounts[0]);
    // Choosing the account already in use still answers with that account. It is not treated like
    // Escape, so a caller has to compare if it wants to ignore that choice.
    QTest::newRow("the current account") << 1 << std::optional(threeAccounts[1]);
    QTest::newRow("the last account") << 2 << std::optional(threeAccounts[2]);
    QTest::newRow("Escape") << -1 << std::optional<ChatAccount>();
}

void TestConversationsDrawer::accountSheetAnswersTheChosenAccount() {
    QFETCH(int, row);
    QFETCH(std::optional<ChatAccount>, expected);

    NavigatorWindow window;
    QVERIFY(window.waitForActive());
    window.navigator->push(new QLabel(QStringLiteral("lista")));
    const ServerConfig server = serverWith(threeAccounts);
    const ChatAccount current = threeAccounts[1];
    // The sheet is on top as soon as this call returns, while its answer is still pending. The
    // answer is awaited after a row has been chosen, because awaiting it here would block the test
    // before it could click anything.
    auto answer = AccountSwitchSheet::choose(window.navigator, server, current);

    QWidget *sheet = window.navigator->top();
    QCOMPARE(sheet->findChild<QLabel *>(QStringLiteral("sheetTitle"))->text(),
             QStringLiteral("Trocar de conta"));
    QCOMPARE(sheet->findChild<QLabel *>(QStringLiteral("sheetHost"))->text(),
             QStringLiteral("chat.example.com.br"));
    const auto rows = topToBottom(sheet->findChildren<QAbstractButton *>());
    QCOMPARE(rows.size(), threeAccounts.size());
    for (int i = 0; i < rows.size(); ++i) {
        QCOMPARE(rows[i]->text(), threeAccounts[i].name);
        QCOMPARE(rows[i]->isChecked(), i == 1);
    }
    // The focus is expected to start on the current account's row. Waiting for it also ensures
    // that the Escape case has a focused widget to send the key to.
    QTRY_VERIFY(rows[1]->hasFocus());

    chooseRow(rows, row);
    QCOMPARE(TestAwait::await(std::move(answer)), expected);
    // Just the label pushed at the start is left, so the sheet has removed itself after a choice
    // as well as after Escape.
    QCOMPARE(window.navigator->depth(), 1);
}

void TestConversationsDrawer::availabilitySheetAnswersTheValue_data() {
    QTest::addColumn<QString>("current");
    QTest::addColumn<int>("row");
    QTest::addColumn<std::optional<QString>>("expected");
    QTest::newRow("another value")
        << QStringLiteral("online") << 1 << std::optional(QStringLiteral("busy"));
    QTest::newRow("the current value")
        << QStringLiteral("offline") << 2 << std::optional(QStringLiteral("offline"));
    // With an unknown current value no row is checked, yet a choice works as usual: row 0 gives
    // "online".
    QTest::newRow("from an unknown value")
        << QStringLiteral("away") << 0 << std::optional(QStringLiteral("online"));
    QTest::newRow("Escape") << QStringLiteral("busy") << -1 << std::optional<QString>();
}

void TestConversationsDrawer::availabilitySheetAnswersTheValue() {
    QFETCH(QString, current);
    QFETCH(int, row);
    QFETCH(std::optional<QString>, expected);

    NavigatorWindow window;
    QVERIFY(window.waitForActive());
    window.navigator->push(new QLabel(QStringLiteral("lista")));
    auto answer = AvailabilitySheet::choose(window.navigator, current);

    QWidget *sheet = window.navigator->top();
    QCOMPARE(sheet->findChild<QLabel *>(QStringLiteral("sheetTitle"))->text(),
             QStringLiteral("Meu status"));
    const auto rows = topToBottom(sheet->findChildren<QAbstractButton *>());
    // The values in row order, matched by index with the labels below. They give the row numbers
    // in the data function their meaning: row 1 is "busy", row 2 is "offline".
    const QStringList values{QStringLiteral("online"), QStringLiteral("busy"),
                             QStringLiteral("offline")};
    const QStringList labels{QStringLiteral("Disponível"), QStringLiteral("Ocupado"),
                             QStringLiteral("Invisível")};
    QCOMPARE(rows.size(), labels.size());
    for (int i = 0; i < rows.size(); ++i) {
        QCOMPARE(rows[i]->text(), labels[i]);
        QCOMPARE(rows[i]->isChecked(), values[i] == current);
    }

    chooseRow(rows, row);
    QCOMPARE(TestAwait::await(std::move(answer)), expected);
    QCOMPARE(window.navigator->depth(), 1);
}

QTEST_MAIN(TestConversationsDrawer)
#include "tst_conversations_drawer.moc"

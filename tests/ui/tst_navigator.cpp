/*
 * Treats the Navigator as a stack of routes and checks what is on top, what stays visible and what
 * each route answers. Opening a route gives a task, which finishes with the value given to pop or
 * replace, or with an invalid QVariant when the user dismisses the route. Tests keep that task,
 * close the route and then await it. Closed widgets are destroyed through the event queue, so
 * flushDeletes must run before a test checks that one is gone.
 */
#include "common/await_task.h"
#include "theme.h"
#include "ui/navigator.h"
#include "ui/toast.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QVBoxLayout>

using namespace std::chrono_literals;

class TestNavigator : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void pushPopAndReplaceScreens();
    void overlayClosesWithItsResult_data();
    void overlayClosesWithItsResult();
    void nonDismissibleDialogStaysOnEscapeAndOutsideClick();
    void tabStaysInsideTheTopDialog();
    void escapeClosesDrawerThenDialogThenScreenButNeverTheRoot();
    void toastShownBeforePopStaysVisibleOverTheScreenBelow();

private:
    // The key goes to the window itself, whichever widget has the focus.
    void pressEscape() { QTest::keyClick(m_window, Qt::Key_Escape); }
    // With a null receiver this runs the pending deferred deletes of all objects, which ordinary
    // event processing may leave waiting.
    static void flushDeletes() {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    QWidget *m_window = nullptr;
    Navigator *m_navigator = nullptr;
    // Becomes null if the root is destroyed, so a test can tell that popping left it alive.
    QPointer<QLabel> m_root;
};

void TestNavigator::init() {
    m_window = new QWidget;
    auto *layout = new QVBoxLayout(m_window);
    layout->setContentsMargins(0, 0, 0, 0);
    m_navigator = new Navigator(m_window);
    layout->addWidget(m_navigator);
    // The toast calls are given neither a navigator nor a parent, so a current navigator is set
    // for each test.
    Navigator::setCurrent(m_navigator);
    m_window->resize(800, 600);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowActive(m_window));
    m_root = new QLabel(QStringLiteral("raiz"));
    m_navigator->push(m_root);
}

void TestNavigator::cleanup() {
    delete m_window;
    // Runs after the window is gone, for objects that were waiting for deletion outside its tree.
    flushDeletes();
}

void TestNavigator::pushPopAndReplaceScreens() {
    auto *first = new QLabel(QStringLiteral("primeira"));
    auto firstClosed = m_navigator->push(first);
    // The root counts too, so one pushed screen makes a depth of 2.
    QCOMPARE(m_navigator->depth(), 2);
    QCOMPARE(m_navigator->top(), first);
    QVERIFY(first->isVisible());
    QVERIFY(!m_root->isVisible());

    // Replacing closes the top screen with the given value and never shows the one beneath.
    QPointer<QLabel> second = new QLabel(QStringLiteral("segunda"));
    // One call ends the first screen's task with this value and starts a new task for the second
    // screen, so the depth stays at 2.
    auto secondClosed = m_navigator->replace(second, QStringLiteral("substituída"));
    QCOMPARE(TestAwait::await(std::move(firstClosed)), QVariant(QStringLiteral("substituída")));
    QCOMPARE(m_navigator->depth(), 2);
    QCOMPARE(m_navigator->top(), second.data());
    QVERIFY(!m_root->isVisible());

    QVERIFY(m_navigator->pop(42));
    QCOMPARE(TestAwait::await(std::move(secondClosed)), QVariant(42));
    // Popping takes the screen off the stack at once, but its widget may still wait for deletion.
    flushDeletes();
    QVERIFY(!second);
    QCOMPARE(m_navigator->top(), m_root.data());
    QVERIFY(m_root->isVisible());

    // The root cannot be popped: the call returns false and the depth stays at 1.
    QVERIFY(!m_navigator->pop());
    QCOMPARE(m_navigator->depth(), 1);
    QVERIFY(m_root);
}

enum class Closer { Pop, Escape, ClickOutside };

void TestNavigator::overlayClosesWithItsResult_data() {
    QTest::addColumn<bool>("sheet");
    QTest::addColumn<Closer>("closer");
    QTest::addColumn<QVariant>("expected");
    // Two kinds of overlay times three ways to close make six rows, with names such as "sheet
    // closed by Escape".
    for (const bool sheet : {false, true}) {
        const char *kind = sheet ? "sheet" : "dialog";
        QTest::addRow("%s closed with a value", kind) << sheet << Closer::Pop << QVariant(true);
        // Dismissing gives an invalid QVariant, which differs from any value that pop could pass
        // on purpose.
        QTest::addRow("%s closed by Escape", kind) << sheet << Closer::Escape << QVariant();
        QTest::addRow("%s closed by a click outside", kind)
            << sheet << Closer::ClickOutside << QVariant();
    }
}

void TestNavigator::overlayClosesWithItsResult() {
    QFETCH(bool, sheet);
    QFETCH(Closer, closer);
    QFETCH(QVariant, expected);

    QPointer<QLabel> content = new QLabel(QStringLiteral("Confirmar?"));
    // Gives the short label a real area, so that the click at its centre has something to hit.
    content->setMinimumSize(200, 100);
    auto closed = sheet ? m_navigator->showSheet(content) : m_navigator->showDialog(content);
    QCOMPARE(m_navigator->top(), content.data());
    QVERIFY(content->isVisible());
    // The screen beneath an overlay stays in sight.
    QVERIFY(m_root->isVisible());

    // A click on the content itself is not a click outside.
    QTest::mouseClick(content, Qt::LeftButton, {}, content->rect().center());
    QCOMPARE(m_navigator->top(), content.data());

    switch (closer) {
    case Closer::Pop:
        QVERIFY(m_navigator->pop(true));
        break;
    case Closer::Escape:
        pressEscape();
        break;
    case Closer::ClickOutside:
        // The content's parent spans the area around it, and a point near the corner lies outside
        // the content.
        QTest::mouseClick(content->parentWidget(), Qt::LeftButton, {}, QPoint(5, 5));
        break;
    }
    QCOMPARE(TestAwait::await(std::move(closed)), expected);
    QCOMPARE(m_navigator->top(), m_root.data());
    flushDeletes();
    QVERIFY(!content);
}

void TestNavigator::nonDismissibleDialogStaysOnEscapeAndOutsideClick() {
    auto *dialog = new QLabel(QStringLiteral("Aguarde"));
    // The false turns off dismissal by the user; the program can still close the dialog with pop,
    // as the end of the test shows.
    auto closed = m_navigator->showDialog(dialog, false);
    pressEscape();
    QTest::mouseClick(dialog->parentWidget(), Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(m_navigator->top(), dialog);

    QVERIFY(m_navigator->pop(QStringLiteral("pronto")));
    QCOMPARE(TestAwait::await(std::move(closed)), QVariant(QStringLiteral("pronto")));
}

void TestNavigator::tabStaysInsideTheTopDialog() {
    auto *screen = new QLineEdit;
    // This field beneath the dialog is where the focus would end up if Tab could leave the dialog.
    m_navigator->push(screen);
    auto *dialog = new QWidget;
    auto *layout = new QVBoxLayout(dialog);
    auto *first = new QLineEdit;
    auto *second = new QLineEdit;
    layout->addWidget(first);
    layout->addWidget(second);
    m_navigator->showDialog(dialog);
    first->setFocus();
    QTRY_VERIFY_WITH_TIMEOUT(first->hasFocus(), 20000);

    QTest::keyClick(first, Qt::Key_Tab);
    QVERIFY(second->hasFocus());
    QTest::keyClick(second, Qt::Key_Tab);
    QVERIFY(first->hasFocus());
    // Shift+Tab reaches Qt as Key_Backtab. Going back from the first field must wrap round to the
    // last one.
    QTest::keyClick(first, Qt::Key_Backtab, Qt::ShiftModifier);
    QVERIFY(second->hasFocus());
}

void TestNavigator::escapeClosesDrawerThenDialogThenScreenButNeverTheRoot() {
    auto *screen = new QLabel(QStringLiteral("tela"));
    // Escape works while a text field has the focus.
    auto *dialog = new QLineEdit;
    QPointer<QLabel> drawer = new QLabel(QStringLiteral("menu"));
    m_navigator->push(screen);
    m_navigator->showDialog(dialog);
    // The dialog has to take the focus without help before the drawer is opened over it.
    QTRY_VERIFY_WITH_TIMEOUT(dialog->hasFocus(), 20000);
    m_navigator->openDrawer(drawer);
    QVERIFY(m_navigator->isDrawerOpen());
    QVERIFY(drawer->isVisible());

    pressEscape();
    QVERIFY(!m_navigator->isDrawerOpen());
    QCOMPARE(m_navigator->top(), dialog);
    // The field is focused again so that the next Escape, too, is tried while a text field has the
    // focus.
    dialog->setFocus();

    pressEscape();
    QCOMPARE(m_navigator->top(), screen);

    pressEscape();
    QCOMPARE(m_navigator->top(), m_root.data());

    // Only the root is left by now, so this fourth Escape must change nothing.
    pressEscape();
    QCOMPARE(m_navigator->top(), m_root.data());
    QCOMPARE(m_navigator->depth(), 1);
    QVERIFY(m_root->isVisible());
    flushDeletes();
    QVERIFY(!drawer);
}

void TestNavigator::toastShownBeforePopStaysVisibleOverTheScreenBelow() {
    m_navigator->push(new QLabel(QStringLiteral("edição")));
    // Shown while the pushed screen is still on top, so the pop below would take the toast along
    // if it belonged to that screen.
    QPointer<Toast> toast = Toast::success(QStringLiteral("Salvo"));
    QVERIFY(toast);
    QCOMPARE(toast->background(), Theme::success);

    QVERIFY(m_navigator->pop());
    flushDeletes();
    QVERIFY(toast);
    QVERIFY(toast->isVisible());
    // Being a child of the window, not of a route, is what lets the toast outlive the screen.
    QCOMPARE(toast->parentWidget(), m_window);
    QVERIFY(m_window->rect().contains(toast->geometry()));
    // Later siblings are drawn above earlier ones.
    QVERIFY(m_window->children().indexOf(toast) > m_window->children().indexOf(m_navigator));

    // A route opened while it is shown does not cover it either.
    m_navigator->showDialog(new QLabel(QStringLiteral("diálogo")));
    QVERIFY(m_window->children().indexOf(toast) > m_window->children().indexOf(m_navigator));

    // The next toast takes its place; it goes away by itself.
    QPointer<Toast> failure = Toast::failure(QStringLiteral("Falhou"), 10ms);
    // Ten milliseconds keep the test short; the 20 seconds below are only the limit for waiting
    // until the toast has deleted itself.
    QCOMPARE(failure->background(), Theme::danger);
    QVERIFY(!toast || !toast->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(!failure, 20000);
}

QTEST_MAIN(TestNavigator)
#include "tst_navigator.moc"

/*
 * Checks that a RefreshableList refreshes on F5 and on a pull from the top, made by mouse, wheel
 * or touchpad, and that one refresh runs at a time. The list calls HeldRefresh::run through the
 * callback set in init. That coroutine stays suspended until the test calls open, so the running
 * state can be examined at leisure. After open, the end of the refresh arrives through the event
 * loop, which is why the tests poll for it.
 */
#include "ui/refreshable_list.h"
#include "ui/spinner.h"

#include <QCoroSignal>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>

// A refresh that runs until the test lets it end, counting its runs.
class HeldRefresh : public QObject {
    Q_OBJECT
public:
    // A QCoro task starts as soon as it is called, so the count has already gone up when the
    // caller gets the task back. The object must outlive a suspended run.
    QCoro::Task<void> run() {
        ++runs;
        auto opened = qCoro(this, &HeldRefresh::opened);
        co_await opened;
    }
    // Ends the run that is waiting. A signal is not stored, so calling this with no run waiting
    // does nothing for a later one.
    void open() { emit opened(); }

    int runs = 0;

signals:
    void opened();
};

enum class Trigger { F5, Drag, Wheel, Touchpad };

class TestRefreshableList : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void triggerRunsTheRefreshOnceWithTheIndicator_data();
    void triggerRunsTheRefreshOnceWithTheIndicator();
    void shortPullOrPullAwayFromTheTopDoesNotRefresh_data();
    void shortPullOrPullAwayFromTheTopDoesNotRefresh();
    void wheelThatScrollsUpToTheTopRefreshesOnlyAfterItRests();
    void pullOnAButtonInsideAScrollAreaRefreshesWithoutClickingIt();

private:
    void trigger(Trigger how);
    void drag(QWidget *on, int distance);
    void wheel(QPoint angle, QPoint pixels, Qt::ScrollPhase phase = Qt::NoScrollPhase);
    Spinner *indicator() const { return m_list->findChild<Spinner *>(); }

    QPointer<RefreshableList> m_list;
    QListWidget *m_view = nullptr;
    HeldRefresh *m_held = nullptr;
};

void TestRefreshableList::init() {
    m_view = new QListWidget;
    // A hundred rows are far more than 500 pixels can show, so the list can scroll, as the tests
    // away from the top need.
    for (int i = 0; i < 100; ++i)
        m_view->addItem(QStringLiteral("Conversa %1").arg(i));
    m_list = new RefreshableList(m_view);
    m_held = new HeldRefresh;
    // Captures the pointer itself, so the callback does not depend on the test object.
    m_list->setRefresh([held = m_held] { return held->run(); });
    m_list->resize(400, 500);
    m_list->show();
    // F5 is a key press, so the view needs the focus and therefore an active window.
    QVERIFY(QTest::qWaitForWindowActive(m_list));
    m_view->setFocus();
}

void TestRefreshableList::cleanup() {
    // The list goes first because its callback holds a plain pointer to the held refresh.
    delete m_list;
    delete m_held;
}

// Pulls straight down from 20 pixels below the widget's top edge. A distance of 35 gives moves to
// 10, 20 and 30, and the last move makes up the remainder to 35.
void TestRefreshableList::drag(QWidget *on, int distance) {
    const QPoint start(on->width() / 2, 20);
    QTest::mousePress(on, Qt::LeftButton, {}, start);
    // In steps, as a hand moves.
    for (int y = 10; y <= distance; y += 10)
        QTest::mouseMove(on, start + QPoint(0, y));
    QTest::mouseMove(on, start + QPoint(0, distance));
    QTest::mouseRelease(on, Qt::LeftButton, {}, start + QPoint(0, distance));
}

// Sends one wheel event to the viewport, where an item view receives them. The angle is in eighths
// of a degree, so 120 is one usual notch of 15 degrees; the pixels stay null for a device that
// reports none.
void TestRefreshableList::wheel(QPoint angle, QPoint pixels, Qt::ScrollPhase phase) {
    QWidget *viewport = m_view->viewport();
    const QPointF position(viewport->width() / 2, 40);
    QWheelEvent event(position, viewport->mapToGlobal(position), pixels, angle, Qt::NoButton,
                      Qt::NoModifier, phase, false);
    // sendEvent delivers before it returns and does not take ownership, so the event can live on
    // the stack.
    QApplication::sendEvent(viewport, &event);
}

void TestRefreshableList::trigger(Trigger how) {
    switch (how) {
    case Trigger::F5:
        QTest::keyClick(m_view, Qt::Key_F5);
        break;
    case Trigger::Drag:
        drag(m_view->viewport(), 120);
        break;
    case Trigger::Wheel:
        // One notch up on a mouse wheel.
        wheel(QPoint(0, 120), QPoint());
        break;
    // The eight steps add up to a pull of 80 pixels.
    case Trigger::Touchpad:
        // Two fingers sliding down the touchpad, in small steps.
        for (int i = 0; i < 8; ++i)
            wheel(QPoint(0, 80), QPoint(0, 10), Qt::ScrollUpdate);
        break;
    }
}

void TestRefreshableList::triggerRunsTheRefreshOnceWithTheIndicator_data() {
    QTest::addColumn<Trigger>("how");
    QTest::newRow("F5") << Trigger::F5;
    QTest::newRow("mouse drag") << Trigger::Drag;
    QTest::newRow("wheel notch") << Trigger::Wheel;
    QTest::newRow("touchpad") << Trigger::Touchpad;
}

void TestRefreshableList::triggerRunsTheRefreshOnceWithTheIndicator() {
    QFETCH(Trigger, how);
    // The spy is set up before the trigger so that it misses no signal.
    QSignalSpy finished(m_list.data(), &RefreshableList::refreshFinished);
    QVERIFY(!indicator()->isVisible());

    trigger(how);
    // No events are processed in between, so the trigger itself must start the refresh.
    QCOMPARE(m_held->runs, 1);
    QVERIFY(m_list->isRefreshing());
    QVERIFY(indicator()->isVisible());
    QVERIFY(indicator()->isSpinning());
    QVERIFY(m_list->rect().contains(
        QRect(indicator()->mapTo(m_list.data(), QPoint()), indicator()->size())));

    // Every way in is ignored while the refresh runs.
    for (const Trigger again : {Trigger::F5, Trigger::Drag, Trigger::Wheel})
        trigger(again);
    // Gives a second refresh that was merely queued the chance to start and be counted.
    QCoreApplication::processEvents();
    QCOMPARE(m_held->runs, 1);
    QVERIFY(indicator()->isVisible());
    QCOMPARE(finished.count(), 0);

    m_held->open();
    // The coroutine resumes on open, but the list may need some turns of the event loop to finish.
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 20000);
    QVERIFY(!m_list->isRefreshing());
    QVERIFY(!indicator()->isVisible());
    QVERIFY(!indicator()->isSpinning());

    // Once done, it can run again.
    QTest::keyClick(m_view, Qt::Key_F5);
    QCOMPARE(m_held->runs, 2);
    m_held->open();
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 2, 20000);
}

void TestRefreshableList::shortPullOrPullAwayFromTheTopDoesNotRefresh_data() {
    // The drag or wheel, and how far down the list is scrolled first (0: at the top).
    QTest::addColumn<Trigger>("how");
    QTest::addColumn<int>("dragDistance");
    QTest::addColumn<bool>("scrolled");
    // Half of the list's own threshold, so this drag stays too short even if the threshold
    // changes.
    QTest::newRow("short drag at the top")
        << Trigger::Drag << RefreshableList::threshold / 2 << false;
    // At the top, 120 pixels are enough to refresh, so here only the scroll position holds it
    // back.
    QTest::newRow("drag in the middle") << Trigger::Drag << 120 << true;
    // The wheel takes no distance, so the 0 is not used.
    QTest::newRow("wheel in the middle") << Trigger::Wheel << 0 << true;
}

void TestRefreshableList::shortPullOrPullAwayFromTheTopDoesNotRefresh() {
    QFETCH(Trigger, how);
    QFETCH(int, dragDistance);
    QFETCH(bool, scrolled);
    QScrollBar *bar = m_view->verticalScrollBar();
    if (scrolled)
        bar->setValue(bar->maximum() / 2);
    // Kept to show that the wheel event was not swallowed but moved the list up.
    const int before = bar->value();
    if (how == Trigger::Drag)
        drag(m_view->viewport(), dragDistance);
    else
        trigger(how);
    // Away from the top the wheel scrolls as ever.
    if (how == Trigger::Wheel)
        QVERIFY(bar->value() < before);
    QCoreApplication::processEvents();
    QCOMPARE(m_held->runs, 0);
    QVERIFY(!m_list->isRefreshing());
    QVERIFY(!indicator()->isVisible());
}

void TestRefreshableList::wheelThatScrollsUpToTheTopRefreshesOnlyAfterItRests() {
    QScrollBar *bar = m_view->verticalScrollBar();
    // One step below the top is less than a notch scrolls, so the first notch uses up all the way
    // that is left.
    bar->setValue(bar->singleStep());
    // The notches of one turn of the wheel: the first reaches the top, the rest overshoot.
    for (int i = 0; i < 4; ++i)
        trigger(Trigger::Wheel);
    QCOMPARE(bar->value(), bar->minimum());
    // The three notches that overshoot belong to the same turn as the one that scrolled, so they
    // must not count as a pull.
    QCOMPARE(m_held->runs, 0);
    QVERIFY(!indicator()->isVisible());

    // A turn begun at the top is a pull.
    QTest::qWait(500);
    trigger(Trigger::Wheel);
    QCOMPARE(m_held->runs, 1);
    m_held->open();
}

void TestRefreshableList::pullOnAButtonInsideAScrollAreaRefreshesWithoutClickingIt() {
    // Cards of a scroll area take the presses themselves; the pull must still be seen.
    auto *scroll = new QScrollArea;
    auto *content = new QWidget;
    auto *layout = new QVBoxLayout(content);
    auto *card = new QPushButton(QStringLiteral("Servidor"));
    card->setMinimumHeight(72);
    layout->addWidget(card);
    layout->addStretch();
    scroll->setWidget(content);
    scroll->setWidgetResizable(true);
    // This test builds its own list around the scroll area and leaves m_list alone.
    RefreshableList list(scroll);
    HeldRefresh held;
    list.setRefresh([&held] { return held.run(); });
    list.resize(400, 500);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    QSignalSpy clicks(card, &QPushButton::clicked);

    // The press lands on the button, and the drag ends at 140 pixels, well below where it began.
    drag(card, 120);
    QCOMPARE(held.runs, 1);
    // Once a press has turned into a pull, the button must neither report a click nor stay pressed
    // down.
    QCOMPARE(clicks.count(), 0);
    QVERIFY(!card->isDown());
    held.open();
    // Waits until the list is idle again, so that the plain click below is not judged during a
    // refresh.
    QTRY_VERIFY_WITH_TIMEOUT(!list.isRefreshing(), 20000);

    // A plain click still clicks.
    QTest::mouseClick(card, Qt::LeftButton);
    QCOMPARE(clicks.count(), 1);
    QCOMPARE(held.runs, 1);
}

QTEST_MAIN(TestRefreshableList)
#include "tst_refreshable_list.moc"

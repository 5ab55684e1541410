/*
 * Checks how a window's bounds are stored, restored, pulled back onto a screen and chosen for a
 * first start, and how a window is brought to the front. Each slot ending in _data fills a table,
 * and Qt Test runs the slot of the same name once per row. The stored bounds are the keys win_l,
 * win_t, win_w and win_h: one test writes them and reads the window's geometry, another moves a
 * window and reads the keys. The tests on screen rectangles and first sizes call WindowBounds with
 * plain values and need no window.
 */
#include "common/await_task.h"
#include "platform/memory_preferences.h"
#include "platform/memory_secure_store.h"
#include "services/storage.h"
#include "shell/win_state_saver.h"
#include "shell/window_bounds.h"
#include "ui/window_restore.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QWidget>

namespace {

// The geometry a window has before restoring. It differs from every rectangle a restore is
// expected to set, so finding it unchanged shows that nothing was applied.
const QRect platformPlacement(30, 40, 500, 600);

} // namespace

class WindowBoundsTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this before every data row as well, so bounds stored for one row cannot reach
    // the next.
    void init() {
        m_preferences = std::make_shared<MemoryPreferences>();
        Storage::useBackends(std::make_shared<MemorySecureStore>(), m_preferences);
    }
    void cleanup() { Storage::resetBackends(); }

    void restoresOnlyWithAUsableSize_data() {
        QTest::addColumn<QVariantMap>("stored");
        QTest::addColumn<QRect>("expected");
        // An invalid QVariant stands for an absent key: it is left out of the map instead of being
        // stored as an empty value.
        const auto bounds = [](QVariant l, QVariant t, QVariant w, QVariant h) {
            QVariantMap stored;
            const std::pair<const char *, QVariant> keys[] = {
                {"win_l", l}, {"win_t", t}, {"win_w", w}, {"win_h", h}};
            for (const auto &[key, value] : keys)
                if (value.isValid())
                    stored.insert(QString::fromLatin1(key), value);
            return stored;
        };
        const QVariant none;
        QTest::newRow("all four") << bounds(250.0, 120.0, 900.0, 700.0)
                                  << QRect(250, 120, 900, 700);
        // The size alone is enough to restore; the missing position becomes 100, 100.
        QTest::newRow("left and top absent")
            << bounds(none, none, 900.0, 700.0) << QRect(100, 100, 900, 700);
        // Offscreen, the one screen is 800 × 600 at the origin.
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        // QRect::bottom() is the last row inside, 599 on a 600-high screen. 599 - 299 = 300, so
        // the 300-high window fills rows 300 to 599 and ends flush with the screen.
        QTest::newRow("off every screen, brought back")
            << bounds(-5000.0, 9000.0, 500.0, 300.0)
            << QRect(screen.left(), screen.bottom() - 299, 500, 300);
        // The limit itself is refused: a width has to be above 200 to count.
        QTest::newRow("width exactly 200") << bounds(10.0, 10.0, 200.0, 700.0) << platformPlacement;
        QTest::newRow("height under 200") << bounds(10.0, 10.0, 900.0, 150.0) << platformPlacement;
        QTest::newRow("only the width") << bounds(10.0, 10.0, 900.0, none) << platformPlacement;
        QTest::newRow("only the height") << bounds(none, none, none, 700.0) << platformPlacement;
        QTest::newRow("nothing stored") << QVariantMap() << platformPlacement;
        // Text that is no number spoils the whole set, although the other three values are usable.
        QTest::newRow("not a number")
            << bounds(10.0, 10.0, QStringLiteral("wide"), 700.0) << platformPlacement;
    }

    void restoresOnlyWithAUsableSize() {
        QFETCH(QVariantMap, stored);
        QFETCH(QRect, expected);
        for (auto it = stored.cbegin(); it != stored.cend(); ++it)
            m_preferences->setValue(it.key(), it.value());
        QWidget window;
        window.setGeometry(platformPlacement);
        // Restoring is a task, so it has to finish before the geometry is read.
        TestAwait::await(WindowBounds::restore(&window));
        QCOMPARE(window.geometry(), expected);
    }

    void boundsOffEveryScreenComeBackToTheNearest_data() {
        QTest::addColumn<QRect>("bounds");
        QTest::addColumn<QRect>("expected");
        QTest::newRow("on the second screen")
            << QRect(2000, 100, 900, 700) << QRect(2000, 100, 900, 700);
        // From -800 a width of 900 leaves 100 columns on the first screen, and from -500 a height
        // of 700 leaves 200 rows. That is enough to stay put.
        QTest::newRow("a grip's worth showing")
            << QRect(-800, -500, 900, 700) << QRect(-800, -500, 900, 700);
        // Only the left edge changes: 3840 - 900 = 2940 puts the right edge on the end of the
        // second screen.
        QTest::newRow("right of the last screen")
            << QRect(4000, 300, 900, 700) << QRect(3840 - 900, 300, 900, 700);
        // Here -890 + 900 leaves just 10 columns showing, too few to keep, so the window moves
        // fully in.
        QTest::newRow("a sliver on the first screen")
            << QRect(-890, 100, 900, 700) << QRect(0, 100, 900, 700);
        QTest::newRow("above, nearer the second")
            << QRect(3000, -2000, 600, 400) << QRect(3000, 0, 600, 400);
        // The window spans -3000 to -500 and touches neither screen. The first is nearer, and the
        // size is cut to its 1920 × 1040.
        QTest::newRow("larger than the screen it lands on")
            << QRect(-3000, 0, 2500, 1500) << QRect(0, 0, 1920, 1040);
    }

    // Two screens side by side, 1920 × 1040 of room each; the window was last on a third.
    void boundsOffEveryScreenComeBackToTheNearest() {
        QFETCH(QRect, bounds);
        const QList<QRect> screens = {QRect(0, 0, 1920, 1040), QRect(1920, 0, 1920, 1040)};
        QTEST(WindowBounds::ontoScreens(bounds, screens), "expected");
    }

    void aFirstWindowTakesTheRoomOfItsScreen_data() {
        QTest::addColumn<QSize>("available");
        QTest::addColumn<QSize>("size");
        // Nine tenths of this screen would be 1728 × 936, so 1200 × 800 acts as the upper limit.
        QTest::newRow("full HD") << QSize(1920, 1040) << QSize(1200, 800);
        // Nine tenths of each side: 1280 gives 1152 and 760 gives 684.
        QTest::newRow("laptop") << QSize(1280, 760) << QSize(1152, 684);
        // A narrower screen gets the 480 × 760 window instead, with its height cut to the 728
        // there is.
        QTest::newRow("small screen") << QSize(1024, 728) << QSize(480, 728);
        QTest::newRow("phone-sized") << QSize(400, 700) << QSize(400, 700);
        // A default QSize is invalid (-1 × -1) and must not be used as a limit.
        QTest::newRow("unknown") << QSize() << QSize(480, 760);
    }
    void aFirstWindowTakesTheRoomOfItsScreen() {
        QFETCH(QSize, available);
        QTEST(WindowBounds::firstSize(available), "size");
    }

    void everyMoveAndResizeStoresAllFourKeys() {
        QWidget window;
        window.setGeometry(platformPlacement);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        new WinStateSaver(&window);

        // The bounds are those of the window's content, which restoring sets again.
        const auto stored = [this](const char *key) {
            return m_preferences->entries().value(QString::fromLatin1(key)).toDouble();
        };
        window.move(260, 140);
        // move() places the window's frame while geometry() leaves the frame out, so the content
        // may start to the right of 260. A key not stored yet reads as 0, which keeps the wait
        // going.
        QTRY_VERIFY(stored("win_l") >= 260);
        QRect bounds = window.geometry();
        QCOMPARE(stored("win_l"), double(bounds.left()));
        QCOMPARE(stored("win_t"), double(bounds.top()));
        QCOMPARE(stored("win_w"), 500.0);
        QCOMPARE(stored("win_h"), 600.0);

        window.resize(820, 640);
        // Only the width is waited for. The other keys are compared at once, so they must be in
        // place by then.
        QTRY_COMPARE(stored("win_w"), 820.0);
        bounds = window.geometry();
        QCOMPARE(stored("win_h"), 640.0);
        QCOMPARE(stored("win_l"), double(bounds.left()));
        QCOMPARE(stored("win_t"), double(bounds.top()));
    }

    // A click on a notification brings the window back as the agent left it.
    void toFrontRestoresThePreviousState_data() {
        QTest::addColumn<Qt::WindowStates>("before");
        QTest::addColumn<Qt::WindowStates>("expected");
        QTest::newRow("normal") << Qt::WindowStates() << Qt::WindowStates();
        QTest::newRow("maximised")
            << Qt::WindowStates(Qt::WindowMaximized) << Qt::WindowStates(Qt::WindowMaximized);
        QTest::newRow("minimised from normal")
            << Qt::WindowStates(Qt::WindowMinimized) << Qt::WindowStates();
        // Minimising is a flag beside the others, so the state underneath is still there once that
        // flag is cleared.
        QTest::newRow("minimised from maximised")
            << (Qt::WindowMinimized | Qt::WindowMaximized) << Qt::WindowStates(Qt::WindowMaximized);
        QTest::newRow("minimised from full screen") << (Qt::WindowMinimized | Qt::WindowFullScreen)
                                                    << Qt::WindowStates(Qt::WindowFullScreen);
    }

    void toFrontRestoresThePreviousState() {
        QFETCH(Qt::WindowStates, before);
        QFETCH(Qt::WindowStates, expected);
        QWidget window;
        window.setGeometry(platformPlacement);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.setWindowState(before);

        WindowRestore::toFront(&window);
        QVERIFY(window.isVisible());
        // Whether the window gets activated depends on the platform, so that flag is masked out.
        QCOMPARE(window.windowState() & ~Qt::WindowActive, expected);
    }

private:
    std::shared_ptr<MemoryPreferences> m_preferences;
};

QTEST_MAIN(WindowBoundsTest)
#include "tst_window_bounds.moc"

/*
 * Puts the small controls through mouse clicks, key presses and text scale changes and checks what
 * they report and how they look. QtTest calls init before and cleanup after each test row, so each
 * row starts with a new, empty m_window. Widgets placed there with add belong to the window and
 * die with it. The text scale is not part of any window, which is why cleanup sets it back to 1.0
 * before the next row.
 */
#include "theme.h"
#include "ui/chip.h"
#include "ui/pill.h"
#include "ui/toggle_switch.h"
#include "ui/value_slider.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QStyleOptionSlider>
#include <QTest>
#include <QVBoxLayout>

class TestControls : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void toggleSwitchTogglesAndReportsItsState_data();
    void toggleSwitchTogglesAndReportsItsState();
    void valueTextReadsTheCurrentValue();
    void bubbleShowsOnlyWhileDragging();
    void chipToggles();
    void labelsFollowTheTextScale_data();
    void labelsFollowTheTextScale();

private:
    // Adding to the layout makes the window the widget's owner, so tests must not delete what they
    // pass in. The same pointer comes back with its own type, so a control can be created, placed
    // and kept in one expression.
    template <typename T> T *add(T *widget) {
        m_window->layout()->addWidget(widget);
        return widget;
    }

    QWidget *m_window = nullptr;
};

void TestControls::initTestCase() {
    Theme::apply();
}

void TestControls::init() {
    m_window = new QWidget;
    // Built with the window as parent, the layout installs itself there; add reaches it through
    // layout() and would get null without this.
    new QVBoxLayout(m_window);
    m_window->resize(400, 300);
}

void TestControls::cleanup() {
    // The added widgets go with the window, so none of them is left to react when the scale
    // changes back.
    delete m_window;
    Theme::setTextScale(1.0);
}

void TestControls::toggleSwitchTogglesAndReportsItsState_data() {
    QTest::addColumn<bool>("byKeyboard");
    QTest::newRow("click") << false;
    QTest::newRow("space") << true;
}

void TestControls::toggleSwitchTogglesAndReportsItsState() {
    QFETCH(bool, byKeyboard);
    auto *toggle = add(new ToggleSwitch);
    toggle->setAccessibleName(QStringLiteral("Notificações"));
    m_window->show();
    // A widget gets the keyboard focus only in an active window, so waiting for exposure would not
    // be enough for setFocus.
    QVERIFY(QTest::qWaitForWindowActive(m_window));
    toggle->setFocus();
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(toggle);
    QVERIFY(accessible);
    QCOMPARE(accessible->role(), QAccessible::CheckBox);
    QCOMPARE(accessible->text(QAccessible::Name), QStringLiteral("Notificações"));

    // The switch has to start unchecked: the first press must turn it on and the second off.
    for (const bool expected : {true, false}) {
        if (byKeyboard)
            QTest::keyClick(toggle, Qt::Key_Space);
        else
            QTest::mouseClick(toggle, Qt::LeftButton);
        QCOMPARE(toggle->isChecked(), expected);
        QVERIFY(accessible->state().checkable);
        // The accessible state is a bit field; the cast gives both sides of QCOMPARE the same
        // type.
        QCOMPARE(bool(accessible->state().checked), expected);
    }
}

void TestControls::valueTextReadsTheCurrentValue() {
    ValueSlider slider;
    // The range comes first because a slider cuts a value to its current range, and 120 lies
    // beyond the default maximum of 99.
    slider.setRange(50, 200);
    slider.setValue(120);
    QCOMPARE(slider.valueText(), QStringLiteral("120"));
    // The value stays at 120 here, so the new formatter alone must change the text to "120 %".
    slider.setValueText([](int value) { return QStringLiteral("%1 %").arg(value); });
    QCOMPARE(slider.valueText(), QStringLiteral("120 %"));
    slider.setValue(75);
    QCOMPARE(slider.valueText(), QStringLiteral("75 %"));
}

void TestControls::bubbleShowsOnlyWhileDragging() {
    auto *slider = add(new ValueSlider);
    slider->setRange(0, 100);
    slider->setValue(50);
    slider->setValueText([](int value) { return QStringLiteral("%1 %").arg(value); });
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));

    // The slider's own way of filling this option is protected, so its state is copied by hand.
    // From it the style works out where the handle lies: about the middle, for 50 in 0 to 100.
    QStyleOptionSlider option;
    option.initFrom(slider);
    option.orientation = Qt::Horizontal;
    option.minimum = slider->minimum();
    option.maximum = slider->maximum();
    option.sliderPosition = slider->value();
    option.sliderValue = slider->value();
    const QPoint handle =
        slider->style()
            ->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, slider)
            .center();

    // Looked up afresh on each call, because the bubble need not exist before the first drag.
    const auto bubble = [this] {
        return m_window->findChild<QLabel *>(QStringLiteral("valueSliderBubble"));
    };
    QVERIFY(!bubble() || !bubble()->isVisible());

    QTest::mousePress(slider, Qt::LeftButton, {}, handle);
    QVERIFY(slider->isSliderDown());
    QVERIFY(bubble() && bubble()->isVisible());
    QCOMPARE(bubble()->text(), QStringLiteral("50 %"));
    // Above the slider, not over it.
    QVERIFY(bubble()->geometry().bottom() < slider->geometry().top() + handle.y());

    // A quarter of the width is worth roughly 25 steps, but the exact value depends on the
    // handle's size, so only the direction and the matching text are checked.
    QTest::mouseMove(slider, handle + QPoint(slider->width() / 4, 0));
    QVERIFY(slider->value() > 50);
    QCOMPARE(bubble()->text(), slider->valueText());

    QTest::mouseRelease(slider, Qt::LeftButton, {}, handle + QPoint(slider->width() / 4, 0));
    QVERIFY(!bubble()->isVisible());
}

void TestControls::chipToggles() {
    auto *chip = add(new Chip(QStringLiteral("Abertas")));
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    QVERIFY(!chip->isChecked());
    QTest::mouseClick(chip, Qt::LeftButton);
    QVERIFY(chip->isChecked());
    QTest::mouseClick(chip, Qt::LeftButton);
    QVERIFY(!chip->isChecked());
}

void TestControls::labelsFollowTheTextScale_data() {
    QTest::addColumn<bool>("pill");
    QTest::newRow("chip") << false;
    QTest::newRow("pill") << true;
}

void TestControls::labelsFollowTheTextScale() {
    QFETCH(bool, pill);
    const QString text = QStringLiteral("Suporte");
    // The two classes share no pointer type the conditional operator would pick by itself, hence
    // the casts to QWidget.
    QWidget *label = pill ? static_cast<QWidget *>(new Pill(text, Theme::success))
                          : static_cast<QWidget *>(new Chip(text));
    add(label);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));

    const QSize before = label->sizeHint();
    const int pixelSize = label->font().pixelSize();
    Theme::setTextScale(1.5);
    // Polling keeps the event loop running, so a font change that arrives through a posted event
    // counts too. The size hints are read only after the font has grown.
    QTRY_VERIFY(label->font().pixelSize() > pixelSize);
    QVERIFY(label->sizeHint().width() > before.width());
    QVERIFY(label->sizeHint().height() > before.height());
}

QTEST_MAIN(TestControls)
#include "tst_controls.moc"

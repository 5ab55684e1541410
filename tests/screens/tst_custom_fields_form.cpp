/*
 * Checks a form that turns a list of field definitions and a JSON object of stored values into
 * editable controls, and reports edits back as a whole JSON object. The tests build a form from
 * the shared definitions, reach its controls by attribute key, drive them with simulated keys,
 * clicks and wheel turns, and then read the last reported map. Data-driven slots take their rows
 * from the matching slot ending in _data. The wheel and date picker tests also need a shown window
 * or a navigator around the form, because focus, scrolling and the pushed picker depend on it.
 */
#include "screens/common/custom_fields_form.h"
#include "screens/navigator_window.h"
#include "theme.h"
#include "ui/labelled_field.h"
#include "ui/toggle_switch.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>
#include <QtTest/qtestspontaneevent.h>

namespace {

// The display name is the key in upper case, so a check for "PLAN" proves that the form shows the
// name and not the key "plan".
CustomFieldDef definition(const QString &key, const QString &type,
                          const QStringList &allowed = {}) {
    CustomFieldDef def;
    def.attributeKey = key;
    def.displayName = key.toUpper();
    def.attributeModel = QStringLiteral("contact_attribute");
    def.displayType = type;
    def.allowedValues = allowed;
    return def;
}

// One definition of every kind the form knows, and one it does not.
QList<CustomFieldDef> everyType() {
    // The order matters: the label check expects the fields in this sequence. In the list, "ouro"
    // is index 0 and "prata" index 1. "currency" is the type the form does not know.
    return {definition("plan", "text"),     definition("site", "link"),
            definition("seats", "number"),  definition("tier", "list", {"ouro", "prata"}),
            definition("vip", "checkbox"),  definition("since", "date"),
            definition("price", "currency")};
}

// Searches all descendants and returns the first button whose text matches exactly, or null when
// there is none. The text must therefore be the caption as shown on screen.
QPushButton *buttonNamed(QWidget *parent, const QString &text) {
    for (QPushButton *button : parent->findChildren<QPushButton *>())
        if (button->text() == text)
            return button;
    return nullptr;
}

} // namespace

// Qt Test runs the private slots in the order they are declared, once per data row where a _data
// slot exists. Each test builds its own form, so no values carry over from one to the next.
class CustomFieldsFormTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this once before the other slots, so the forms are all built with the theme in
    // place.
    void initTestCase() { Theme::apply(); }

    void withoutDefinitionsSaysSo() {
        // "plan" is stored but has no definition. It must neither get a control nor appear in
        // values(), which stays an empty object.
        CustomFieldsForm form({}, QJsonObject{{"plan", "ouro"}});
        QSignalSpy changed(&form, &CustomFieldsForm::valuesChanged);
        auto *none = form.findChild<QLabel *>("noCustomFields");
        QVERIFY(none);
        QCOMPARE(none->text(), QStringLiteral("Nenhum campo personalizado"));
        QVERIFY(form.findChildren<LabelledField *>().isEmpty());
        QCOMPARE(form.values(), QJsonObject());
        QCOMPARE(changed.count(), 0);
    }

    void controlsShowTheStoredValues_data() {
        QTest::addColumn<QJsonObject>("stored");
        QTest::addColumn<QStringList>("texts"); // plan, site, seats, price, since
        // -1 is the combo box index for no selection.
        QTest::addColumn<int>("tierIndex");
        QTest::addColumn<bool>("vipOn");
        // "prata" is the second allowed value, hence index 1. The stored price "R$ 10" is expected
        // to show as blank text, because its type is unknown to the form.
        QTest::newRow("everything set")
            << QJsonObject{{"plan", "ouro"},  {"site", "https://a.b"}, {"seats", 12.5},
                           {"tier", "prata"}, {"vip", true},           {"since", "2024-05-01"},
                           {"price", "R$ 10"}}
            << QStringList{"ouro", "https://a.b", "12.5", "", "01/05/2024"} << 1 << true;
        QTest::newRow("nothing stored")
            << QJsonObject{} << QStringList{"", "", "", "", "Selecionar data"} << -1 << false;
        // "bronze" is not an allowed value, so nothing is selected. The text "true" is not a JSON
        // boolean, so the switch stays off. An empty date shows the same prompt as a missing one.
        QTest::newRow("values the controls do not offer")
            << QJsonObject{{"seats", 3}, {"tier", "bronze"}, {"vip", "true"}, {"since", ""}}
            << QStringList{"", "", "3", "", "Selecionar data"} << -1 << false;
    }

    void controlsShowTheStoredValues() {
        QFETCH(QJsonObject, stored);
        QFETCH(QStringList, texts);
        QFETCH(int, tierIndex);
        QFETCH(bool, vipOn);
        CustomFieldsForm form(everyType(), stored);
        // Fits just the keys whose control is a line edit, since the cast result is used at once.
        // The date, list and switch are cast to their own types below.
        const auto text = [&form](const char *key) {
            return qobject_cast<QLineEdit *>(form.controlFor(key))->text();
        };
        QCOMPARE(text("plan"), texts[0]);
        QCOMPARE(text("site"), texts[1]);
        QCOMPARE(text("seats"), texts[2]);
        QCOMPARE(text("price"), texts[3]);
        QCOMPARE(qobject_cast<QPushButton *>(form.controlFor("since"))->text(), texts[4]);
        QCOMPARE(qobject_cast<QComboBox *>(form.controlFor("tier"))->currentIndex(), tierIndex);
        QCOMPARE(qobject_cast<ToggleSwitch *>(form.controlFor("vip"))->isChecked(), vipOn);

        // Labels and icons: every control but the switch carries its name and type's icon.
        QStringList labels;
        // The switch is not wrapped in a labelled field, so "VIP" is absent from the expected
        // list.
        for (const LabelledField *field : form.findChildren<LabelledField *>())
            labels << field->label();
        QCOMPARE(labels, (QStringList{"PLAN", "SITE", "SEATS", "TIER", "SINCE", "PRICE"}));
        QCOMPARE(form.controlFor("tier")->accessibleName(), QStringLiteral("TIER"));
    }

    void iconsFollowTheType_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("icon");
        QTest::newRow("link") << "link"
                              << "link";
        QTest::newRow("date") << "date"
                              << "event";
        QTest::newRow("list") << "list"
                              << "list";
        QTest::newRow("number") << "number"
                                << "tag";
        QTest::newRow("checkbox") << "checkbox"
                                  << "check_box";
        QTest::newRow("text") << "text"
                              << "label_outline";
        // An unknown type falls back to the same icon as plain text.
        QTest::newRow("unknown") << "currency"
                                 << "label_outline";
    }

    void iconsFollowTheType() {
        QFETCH(QString, type);
        QFETCH(QString, icon);
        QCOMPARE(CustomFieldsForm::_icon(type), icon);
    }

    // The map reported holds every defined key, null where nothing was stored, the stored
    // value of a type without a control, and nothing without a definition.
    void reportsTheWholeMapAfterEveryChange() {
        // Three awkward cases at once: a type without its own control, a list value that is not
        // allowed, and a key without a definition.
        CustomFieldsForm form(everyType(),
                              QJsonObject{{"price", "R$ 10"}, {"tier", "bronze"}, {"orphan", 1}});
        QSignalSpy changed(&form, &CustomFieldsForm::valuesChanged);

        QTest::keyClicks(form.controlFor("plan"), "ab");
        // Each typed character is reported on its own, so "ab" gives two signals.
        QCOMPARE(changed.count(), 2);
        // "bronze" survives although the list shows no selection: editing one field must not erase
        // what another could not display. The object is updated step by step below, so each
        // comparison also proves that earlier edits are kept.
        QJsonObject expected{{"plan", "ab"},     {"site", QJsonValue()}, {"seats", QJsonValue()},
                             {"tier", "bronze"}, {"vip", QJsonValue()},  {"since", QJsonValue()},
                             {"price", "R$ 10"}};
        QCOMPARE(changed.last().first().toJsonObject(), expected);

        // Emptying a field stores the empty text; the key stays.
        QTest::keyClick(form.controlFor("plan"), Qt::Key_Backspace);
        QTest::keyClick(form.controlFor("plan"), Qt::Key_Backspace);
        // Empty text is distinct from null, which stands for a field that was never stored.
        expected["plan"] = "";
        QCOMPARE(changed.last().first().toJsonObject(), expected);

        auto *tier = qobject_cast<QComboBox *>(form.controlFor("tier"));
        tier->setCurrentIndex(0);
        // Setting the index from code does not emit activated, which Qt keeps for a choice made by
        // the user, so the test emits it by hand.
        emit tier->activated(0);
        expected["tier"] = "ouro";
        QCOMPARE(changed.last().first().toJsonObject(), expected);

        auto *vip = qobject_cast<ToggleSwitch *>(form.controlFor("vip"));
        QTest::mouseClick(vip, Qt::LeftButton);
        expected["vip"] = true;
        QCOMPARE(changed.last().first().toJsonObject(), expected);
        QTest::mouseClick(vip, Qt::LeftButton);
        // Switching off again reports false and does not go back to the initial null.
        expected["vip"] = false;
        QCOMPARE(changed.last().first().toJsonObject(), expected);

        // The control started blank, so typing replaces the stored "R$ 10" with "9", sent as text
        // and not as a number.
        QTest::keyClicks(form.controlFor("price"), "9");
        expected["price"] = "9";
        QCOMPARE(changed.last().first().toJsonObject(), expected);
        QCOMPARE(form.values(), expected);
    }

    void numbersAcceptOnlyDigitsAndMarks_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        QTest::addColumn<QJsonValue>("sent");
        QTest::newRow("whole") << "412"
                               << "412" << QJsonValue(412);
        QTest::newRow("decimal comma") << "12,5"
                                       << "12,5" << QJsonValue(12.5);
        QTest::newRow("decimal point") << "12.5"
                                       << "12.5" << QJsonValue(12.5);
        QTest::newRow("negative") << "-3"
                                  << "-3" << QJsonValue(-3);
        // Key by key: 1 stays, a is dropped, 2 stays, b is dropped, the point stays, x is dropped
        // and 5 stays, which leaves "12.5".
        QTest::newRow("letters dropped") << "1a2b.x5"
                                         << "12.5" << QJsonValue(12.5);
        // The comma already fills the place of the decimal mark, so the point is refused while the
        // 3 after it still enters: "1,23", sent as 1.23.
        QTest::newRow("one decimal mark only") << "1,2.3"
                                               << "1,23" << QJsonValue(1.23);
        // The sign must remain visible so that a negative number can be typed, but until a digit
        // follows the value sent is null.
        QTest::newRow("a lone sign is no number") << "-"
                                                  << "-" << QJsonValue();
    }

    // A number goes out as a JSON number, whichever decimal mark the agent wrote.
    void numbersAcceptOnlyDigitsAndMarks() {
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        QFETCH(QJsonValue, sent);
        CustomFieldsForm form({definition("seats", "number")}, {});
        QSignalSpy changed(&form, &CustomFieldsForm::valuesChanged);
        // Typed as single key events, so each character is judged against the text kept so far.
        QTest::keyClicks(form.controlFor("seats"), typed);
        QCOMPARE(qobject_cast<QLineEdit *>(form.controlFor("seats"))->text(), kept);
        const QJsonValue reported = changed.last().first().toJsonObject().value("seats");
        // The type is compared first, so a number sent as text fails with a clear message.
        QCOMPARE(reported.type(), sent.type());
        QCOMPARE(reported, sent);
    }

    // The mouse wheel over a drop-down the agent did not pick scrolls the form and leaves
    // the value alone; a focused drop-down takes it.
    void onlyAFocusedListTakesTheWheel() {
        QScrollArea area;
        auto *form = new CustomFieldsForm(everyType(), QJsonObject{{"tier", "ouro"}});
        area.setWidgetResizable(true);
        area.setWidget(form);
        // Kept low so that the form is taller than the view; without overflow the scroll bar could
        // not move and the check on its value would fail.
        area.resize(400, 200);
        area.show();
        // Keyboard focus needs an active window, and both halves of the test depend on which
        // control has it.
        QVERIFY(QTest::qWaitForWindowActive(&area));
        QSignalSpy changed(form, &CustomFieldsForm::valuesChanged);
        auto *tier = qobject_cast<QComboBox *>(form->controlFor("tier"));
        form->controlFor("plan")->setFocus();
        const auto wheel = [tier] {
            const QPointF inside(tier->width() / 2.0, tier->height() / 2.0);
            // An angle of -120 is one notch downwards, which moves a combo box to the next entry,
            // here from "ouro" to "prata".
            QWheelEvent event(inside, tier->mapToGlobal(inside), QPoint(), QPoint(0, -120),
                              Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            // As from the window system (sendEvent would take that away): an ignored turn
            // then goes on to the form beneath.
            QSpontaneKeyEvent::setSpontaneous(&event);
            qApp->notify(tier, &event);
        };
        wheel();
        QCOMPARE(tier->currentText(), QStringLiteral("ouro"));
        QVERIFY(!tier->hasFocus());
        QVERIFY(changed.isEmpty());
        // The scroll bar has moved, so the turn was passed on to the area and not merely
        // swallowed.
        QVERIFY(area.verticalScrollBar()->value() > 0);

        tier->setFocus();
        wheel();
        QCOMPARE(tier->currentText(), QStringLiteral("prata"));
        QCOMPARE(changed.last().first().toJsonObject().value("tier"), QJsonValue("prata"));
    }

    void pickerStartsOnTheStoredDay_data() {
        QTest::addColumn<QJsonValue>("stored");
        QTest::addColumn<QDate>("start");
        // A fixed day keeps the rows independent of the clock. It must equal the one passed in the
        // test body.
        const QDate today(2026, 12, 15);
        QTest::newRow("date") << QJsonValue("2024-05-01") << QDate(2024, 5, 1);
        // The day is taken as written. Converting to local time would turn 23:30 UTC into 2 May in
        // zones further east.
        QTest::newRow("date-time") << QJsonValue("2024-05-01T23:30:00Z") << QDate(2024, 5, 1);
        // Day first is how the button displays a date, but it is not accepted as a stored format,
        // so the picker falls back to today.
        QTest::newRow("day first") << QJsonValue("01/05/2024") << today;
        QTest::newRow("absent") << QJsonValue() << today;
        QTest::newRow("a number") << QJsonValue(20240501) << today;
        // Dates outside the range are clamped to the nearest limit and do not fall back to today.
        QTest::newRow("before the range") << QJsonValue("1990-03-04") << QDate(2000, 1, 1);
        QTest::newRow("after the range") << QJsonValue("2150-07-01") << QDate(2100, 1, 1);
    }

    void pickerStartsOnTheStoredDay() {
        QFETCH(QJsonValue, stored);
        QFETCH(QDate, start);
        QCOMPARE(CustomFieldsForm::_pickerStart(stored, QDate(2026, 12, 15)), start);
    }

    void datePickerWritesTheDayOnly() {
        NavigatorWindow window;
        auto *form = new CustomFieldsForm({definition("since", "date")},
                                          QJsonObject{{"since", "1990-03-04T10:00:00Z"}});
        window.navigator->push(form);
        QSignalSpy changed(form, &CustomFieldsForm::valuesChanged);
        auto *button = qobject_cast<QPushButton *>(form->controlFor("since"));
        // The button shows the real stored day even though it lies before the first day the picker
        // offers.
        QCOMPARE(button->text(), QStringLiteral("04/03/1990"));

        // Cancelled: nothing changes.
        QTest::mouseClick(button, Qt::LeftButton);
        // Waits until another screen is on top, as the picker need not be there the moment the
        // click returns.
        QTRY_VERIFY(window.navigator->top() != form);
        auto *calendar = window.navigator->top()->findChild<QCalendarWidget *>();
        QVERIFY(calendar);
        QCOMPARE(calendar->selectedDate(), QDate(2000, 1, 1));
        QCOMPARE(calendar->minimumDate(), QDate(2000, 1, 1));
        QCOMPARE(calendar->maximumDate(), QDate(2100, 1, 1));
        QTest::mouseClick(buttonNamed(window.navigator->top(), "Cancelar"), Qt::LeftButton);
        QTRY_COMPARE(window.navigator->top(), form);
        // The calendar stood on 2000-01-01, not on the stored 1990 day, so cancelling must not
        // write that clamped date back.
        QCOMPARE(changed.count(), 0);

        QTest::mouseClick(button, Qt::LeftButton);
        QTRY_VERIFY(window.navigator->top() != form);
        // Looked up again because the earlier pointer belongs to the picker that was cancelled.
        calendar = window.navigator->top()->findChild<QCalendarWidget *>();
        calendar->setSelectedDate(QDate(2024, 2, 9));
        QTest::mouseClick(buttonNamed(window.navigator->top(), "OK"), Qt::LeftButton);
        QTRY_COMPARE(changed.count(), 1);
        // The stored value had a time part; the new one is the plain ISO day, while the button
        // shows it day first.
        QCOMPARE(changed.last().first().toJsonObject(), (QJsonObject{{"since", "2024-02-09"}}));
        QCOMPARE(button->text(), QStringLiteral("09/02/2024"));
    }
};

// Creates the QApplication that widgets need before running the slots. The moc include below is
// required because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(CustomFieldsFormTest)
#include "tst_custom_fields_form.moc"

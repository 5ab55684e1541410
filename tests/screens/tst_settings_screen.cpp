#include "common/await_task.h"
#include "navigator_window.h"
#include "platform/fake_biometric.h"
#include "platform/memory_autostart.h"
#include "platform/memory_preferences.h"
#include "platform/memory_secure_store.h"
#include "screens/chat/composer/composer_field.h"
#include "screens/settings/notify_choices_card.h"
#include "screens/settings/settings_screen.h"
#include "screens/settings/spell_check_switch.h"
#include "services/biometric.h"
#include "services/notifications.h"
#include "services/start_with_system.h"
#include "services/storage.h"
#include "services/tray_setting.h"
#include "sheet_probe.h"
#include "theme.h"
#include "ui/section_caption.h"
#include "ui/switch_row.h"
#include "ui/system_tray.h"
#include "ui/toggle_switch.h"
#include "ui/value_slider.h"

#include <QAccessible>
#include <QAccessibleActionInterface>

#include <QComboBox>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

class SettingsScreenTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void showsTheStoredValues_data();
    void showsTheStoredValues();
    void textScaleFollowsTheSliderAndAppliesOnRelease();
    void switchesAreStoredAtOnce();
    void whatNotifiesIsChosenPerAccount();
    void everyWayOfFlippingASwitchIsStored_data();
    void everyWayOfFlippingASwitchIsStored();
    void aChoiceMadeWhileLoadingIsKept_data();
    void aChoiceMadeWhileLoadingIsKept();
    void aRefusedWriteIsSaidAndUndone_data();
    void aRefusedWriteIsSaidAndUndone();

private:
    SettingsScreen *openScreen();

    // Shared with Storage; its raw entries show what was really written, under which key.
    std::shared_ptr<MemoryPreferences> m_preferences;
    // Borrowed: the Biometric service owns the object, and the pointer is good until cleanup()
    // replaces the backend.
    FakeBiometric *m_biometric = nullptr;
    // Borrowed in the same way from StartWithSystem.
    MemoryAutostart *m_autostart = nullptr;
    // The screen is shown as a window without a parent, so the test has to own it.
    std::unique_ptr<SettingsScreen> m_screen;
};

// Comes before any screen is made, since a screen starts reading its values when it is opened.
void SettingsScreenTest::init() {
    m_preferences = std::make_shared<MemoryPreferences>();
    Storage::useBackends(std::make_shared<MemorySecureStore>(), m_preferences);
    auto biometric = std::make_unique<FakeBiometric>();
    // Taken before the move, which leaves the unique_ptr empty.
    m_biometric = biometric.get();
    Biometric::setBackend(std::move(biometric));
    auto autostart = std::make_unique<MemoryAutostart>();
    m_autostart = autostart.get();
    StartWithSystem::setBackend(std::move(autostart));
    Theme::setTextScale(1.0);
    Theme::apply();
}

// The screen goes first, while the services it uses still have their backends.
void SettingsScreenTest::cleanup() {
    m_screen.reset();
    // Takes back the answer that a test may have forced, so later tests ask the system again.
    SystemTray::setAvailableForTests(std::nullopt);
    Biometric::setBackend(nullptr);
    StartWithSystem::setBackend(nullptr);
    Storage::resetBackends();
    Theme::setTextScale(1.0);
}

// The returned pointer remains owned by m_screen, and calling this again destroys the earlier
// screen.
SettingsScreen *SettingsScreenTest::openScreen() {
    m_screen = std::make_unique<SettingsScreen>();
    m_screen->resize(420, 700);
    m_screen->show();
    // Loading may already be over when show() returns. The signal would then be in the past, and
    // waiting for it would only run into the timeout.
    if (!m_screen->isLoaded()) {
        QSignalSpy loaded(m_screen.get(), &SettingsScreen::loaded);
        loaded.wait();
    }
    return m_screen.get();
}

// The last row has the lock stored as on while the device offers no biometrics: the stored value
// alone must not bring the row up.
void SettingsScreenTest::showsTheStoredValues_data() {
    QTest::addColumn<bool>("biometricAvailable");
    QTest::addColumn<bool>("biometricStored");
    QTest::newRow("biometrics available, lock on") << true << true;
    QTest::newRow("biometrics available, lock off") << true << false;
    QTest::newRow("no biometrics, lock stored on") << false << true;
}

void SettingsScreenTest::showsTheStoredValues() {
    QFETCH(bool, biometricAvailable);
    QFETCH(bool, biometricStored);
    // 1.2 and, below, notifications off both differ from what an empty store gives, so a screen
    // that showed its defaults would fail.
    TestAwait::await(Storage::setTextScale(1.2));
    TestAwait::await(Storage::setNotifications(false));
    TestAwait::await(Storage::setBiometric(biometricStored));
    // Set before the screen is opened, because the probe is part of its loading.
    m_biometric->supported = biometricAvailable;

    SettingsScreen *screen = openScreen();
    QCOMPARE(screen->textScaleSlider()->valueText(), QStringLiteral("120%"));
    QVERIFY(!screen->notificationsRow()->isChecked());
    // Without biometrics there is no row at all, and biometricRow() returns null; hence the
    // condition before it is used.
    QCOMPARE(screen->biometricRow() != nullptr, biometricAvailable);
    if (biometricAvailable)
        QCOMPARE(screen->biometricRow()->isChecked(), biometricStored);
}

// The slider counts in tenths: 10 is a scale of 1.0 and 13 is 1.3. Its ends, shown as 80% and
// 150%, are 8 and 15.
void SettingsScreenTest::textScaleFollowsTheSliderAndAppliesOnRelease() {
    SettingsScreen *screen = openScreen();
    ValueSlider *slider = screen->textScaleSlider();
    auto *caption = screen->findChild<SectionCaption *>();
    // Both sizes are taken at scale 1.0, as the measure for what the drag changes.
    const int captionSize = caption->font().pixelSize();
    const int sampleSize = screen->sampleText()->font().pixelSize();

    slider->setValue(slider->minimum());
    QCOMPARE(slider->valueText(), QStringLiteral("80%"));
    slider->setValue(slider->maximum());
    QCOMPARE(slider->valueText(), QStringLiteral("150%"));
    QTRY_COMPARE(Theme::textScale(), 1.5); // keys and clicks apply at once
    // Back to 100 %, so that the drag below starts from a known scale in the theme and in the
    // store.
    slider->setValue(10);
    QTRY_COMPARE(Theme::textScale(), 1.0);

    // Dragging from 100 % to 130 %: the sample follows, nothing else yet.
    slider->setSliderDown(true);
    slider->setValue(13);
    // 15 pixels at 1.3 are 19.5, which qRound() makes 20.
    QCOMPARE(screen->sampleText()->font().pixelSize(), qRound(15 * 1.3));
    QCOMPARE(Theme::textScale(), 1.0);
    QCOMPARE(caption->font().pixelSize(), captionSize);
    // Still the 1.0 stored before the drag: a value passed on the way is not written.
    QCOMPARE(m_preferences->entries().value(QStringLiteral("ruv_text_scale")).toDouble(), 1.0);

    slider->setSliderDown(false);
    // Letting go applies the scale at once, so this is not waited for; the write ends later, so
    // the next check is.
    QCOMPARE(Theme::textScale(), 1.3);
    QTRY_COMPARE(m_preferences->entries().value(QStringLiteral("ruv_text_scale")).toDouble(), 1.3);
    // The whole application, this screen included, takes the new size at once; the sample is
    // now scaled twice (its own factor on top of everyone's).
    QTRY_VERIFY(caption->font().pixelSize() > captionSize);
    // 15 × 1.3 × 1.3 is 25.35, rounded to 25.
    QCOMPARE(screen->sampleText()->font().pixelSize(), qRound(15 * 1.3 * 1.3));
    QVERIFY(screen->sampleText()->font().pixelSize() > sampleSize);
}

// Goes through the switches one after the other on a single screen. Each is first checked in its
// default position, then clicked, then waited for where its value is kept.
void SettingsScreenTest::switchesAreStoredAtOnce() {
    // Forced, so that the tray row is there whether or not the machine running the test has a
    // tray.
    SystemTray::setAvailableForTests(true);
    SettingsScreen *screen = openScreen();
    QVERIFY(screen->notificationsRow()->isChecked()); // on unless stored off
    // Listeners (the Windows tray icon) learn of the change once it is stored.
    QSignalSpy told(Notifications::events(), &NotificationsEvents::enabledChanged);
    QTest::mouseClick(screen->notificationsRow()->toggle(), Qt::LeftButton);
    QTRY_COMPARE(m_preferences->entries().value(QStringLiteral("ruv_notifications_enabled")),
                 QVariant(false));
    // Exactly one signal: a change announced twice would make the listeners act twice.
    QTRY_COMPARE(told.size(), 1);
    QCOMPARE(told.first().first(), QVariant(false));

    QVERIFY(screen->biometricRow());
    QVERIFY(!screen->biometricRow()->isChecked());
    QTest::mouseClick(screen->biometricRow(), Qt::LeftButton);
    // The switch turns at once; the entry is waited for afterwards.
    QVERIFY(screen->biometricRow()->isChecked());
    QTRY_COMPARE(m_preferences->entries().value(QStringLiteral("ruv_biometric_enabled")),
                 QVariant(true));
    // Switching the lock on does not ask for a verification.
    QCOMPARE(m_biometric->count(FakeBiometric::Operation::Authenticate), 0);

    // Off by default; the tray icon learns of the change once it is stored.
    QVERIFY(screen->keepInTrayRow());
    QVERIFY(!screen->keepInTrayRow()->isChecked());
    // Connected before the click, so the count covers just this change.
    QSignalSpy trayTold(TraySetting::events(), &TraySetting::enabledChanged);
    QTest::mouseClick(screen->keepInTrayRow(), Qt::LeftButton);
    QTRY_COMPARE(m_preferences->entries().value(QStringLiteral("ruv_keep_in_tray")),
                 QVariant(true));
    QTRY_COMPARE(trayTold.size(), 1);

    // Starting with the system is asked of the system itself.
    QVERIFY(!screen->startWithSystemRow()->isChecked());
    QTest::mouseClick(screen->startWithSystemRow(), Qt::LeftButton);
    QTRY_VERIFY(m_autostart->isEnabled());

    // The sound is off until turned on.
    QVERIFY(!screen->soundRow()->isChecked());
    QTest::mouseClick(screen->soundRow(), Qt::LeftButton);
    QTRY_COMPARE(m_preferences->entries().value(QStringLiteral("ruv_notification_sound")),
                 QVariant(true));

    // Shift+Enter sends until the agent turns this on; a composer opened afterwards reads it.
    QVERIFY(!screen->shiftEnterRow()->isChecked());
    QTest::mouseClick(screen->shiftEnterRow(), Qt::LeftButton);
    QTRY_COMPARE(m_preferences->entries().value(QStringLiteral("ruv_shift_enter_breaks")),
                 QVariant(true));
    // Made after the entry was stored. It reads the setting in its own time, so the check waits.
    ComposerField field;
    QTRY_VERIFY(field.shiftEnterBreaks());
}

// One drop-down per registered account, showing its stored choice (every message until one is
// stored) and storing a new one for that account alone.
void SettingsScreenTest::whatNotifiesIsChosenPerAccount() {
    // Account id 1 exists on both servers, so a choice kept by account id alone would mix the two
    // up.
    ServerConfig first{QStringLiteral("s1"),
                       QStringLiteral("https://a.example"),
                       QStringLiteral("t"),
                       7,
                       {},
                       {},
                       {},
                       {{1, QStringLiteral("Loja"), {}}, {2, QStringLiteral("Suporte"), {}}}};
    ServerConfig second{QStringLiteral("s2"),
                        QStringLiteral("https://b.example"),
                        QStringLiteral("t"),
                        3,
                        {},
                        {},
                        {},
                        {{1, QStringLiteral("Vendas"), {}}}};
    TestAwait::await(Storage::saveServers({first, second}));
    // The only choice stored beforehand; the other two accounts have to show the default.
    TestAwait::await(Storage::setNotifyChoice(QStringLiteral("s1"), 2, NotifyChoice::MineOnly));

    SettingsScreen *screen = openScreen();
    NotifyChoicesCard *card = screen->notifyChoices();
    // The card loads on its own, apart from the screen, and may be done already. The temporary spy
    // lives until the end of the statement, which covers the wait.
    if (!card->isLoaded())
        QVERIFY(QSignalSpy(card, &NotifyChoicesCard::loaded).wait());
    const QList<QComboBox *> boxes = card->choiceBoxes();
    // Two accounts of the first server and one of the second, in stored order: boxes 0 and 1, then
    // box 2.
    QCOMPARE(boxes.size(), 3);
    // The host is part of the name, which tells apart accounts that have the same name on
    // different servers.
    QCOMPARE(boxes[0]->accessibleName(), QStringLiteral("Loja · a.example"));
    QCOMPARE(boxes[0]->currentText(), QStringLiteral("Todas"));
    QCOMPARE(boxes[1]->currentText(), QStringLiteral("Só as minhas"));
    QCOMPARE(boxes[2]->accessibleName(), QStringLiteral("Vendas · b.example"));

    boxes[2]->setFocus();
    // One step down from "Todas", the entry shown when nothing is stored, lands on the next choice
    // in the list.
    QTest::keyClick(boxes[2], Qt::Key_Down);
    QCOMPARE(boxes[2]->currentText(), QStringLiteral("Minhas conversas e não atribuídas"));
    // Each try reads the store again until the new choice is there.
    QTRY_COMPARE(TestAwait::await(Storage::notifyChoice(QStringLiteral("s2"), 1)),
                 NotifyChoice::MineAndUnassigned);
    // The same account id on the other server keeps its own.
    QCOMPARE(TestAwait::await(Storage::notifyChoice(QStringLiteral("s1"), 1)), NotifyChoice::All);
}

// Mouse, keyboard and screen reader reach the switch by different routes. The metatype declaration
// below lets the enum be a column of the test data and has to stay outside the class.
enum class Flip { ClickSwitch, ClickRow, SpaceKey, ReaderToggle, ReaderPress };
Q_DECLARE_METATYPE(Flip)

void SettingsScreenTest::everyWayOfFlippingASwitchIsStored_data() {
    QTest::addColumn<Flip>("flip");
    QTest::newRow("click on the switch") << Flip::ClickSwitch;
    QTest::newRow("click on the row") << Flip::ClickRow;
    QTest::newRow("space bar") << Flip::SpaceKey;
    QTest::newRow("screen reader toggle") << Flip::ReaderToggle;
    QTest::newRow("screen reader press") << Flip::ReaderPress;
}

// The value a switch shows is the one stored, whatever flipped it: a screen reader's toggle
// action changes the switch without a click.
void SettingsScreenTest::everyWayOfFlippingASwitchIsStored() {
    QFETCH(Flip, flip);
    SettingsScreen *screen = openScreen();
    SwitchRow *row = screen->notificationsRow();
    QVERIFY(row->isChecked());
    // Asked of the toggle itself, not of the row around it. Qt keeps the interface, so it is not
    // deleted here.
    QAccessibleInterface *reader = QAccessible::queryAccessibleInterface(row->toggle());
    QVERIFY(reader && reader->actionInterface());
    switch (flip) {
    case Flip::ClickSwitch:
        QTest::mouseClick(row->toggle(), Qt::LeftButton);
        break;
    case Flip::ClickRow:
        // A point 30 pixels from the left edge, at half height, in place of the row's centre where
        // a click would land by default.
        QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(30, row->height() / 2));
        break;
    case Flip::SpaceKey:
        QTest::keyClick(row->toggle(), Qt::Key_Space);
        break;
    case Flip::ReaderToggle:
        // No mouse or key event is involved, so a screen that stored only on a click would miss
        // this one.
        reader->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
        break;
    case Flip::ReaderPress:
        reader->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        break;
    }
    // The row was on at the start, so a single flip must leave it off; a route that flipped it
    // twice would end where it began.
    QTRY_VERIFY(!row->isChecked());
    QTRY_COMPARE(m_preferences->entries().value(QStringLiteral("ruv_notifications_enabled")),
                 QVariant(false));
}

// With "on" stored, a late read could undo the click. With "off" stored, the read agrees with the
// click and must not turn the switch over again.
void SettingsScreenTest::aChoiceMadeWhileLoadingIsKept_data() {
    QTest::addColumn<bool>("stored");
    QTest::newRow("stored on") << true;
    QTest::newRow("stored off") << false;
}

// The stored values are read while the screen is already shown (the fingerprint probe takes a
// while): the row starts from the stored default, and what the agent changed meanwhile is what
// stays, on screen and in the store.
void SettingsScreenTest::aChoiceMadeWhileLoadingIsKept() {
    QFETCH(bool, stored);
    TestAwait::await(Storage::setNotifications(stored));
    TestAwait::await(Storage::setTextScale(1.2));
    // Holds the loading back, so the changes below are made before the stored values arrive.
    m_biometric->probeLater = true;
    // Built by hand, because openScreen() returns only after the loading.
    m_screen = std::make_unique<SettingsScreen>();
    m_screen->resize(420, 700);
    m_screen->show();
    QVERIFY(!m_screen->isLoaded());
    SwitchRow *row = m_screen->notificationsRow();
    QVERIFY(row->isChecked()); // on unless stored off
    QTest::mouseClick(row->toggle(), Qt::LeftButton);
    ValueSlider *slider = m_screen->textScaleSlider();
    // 14 is a scale of 1.4, unlike the stored 1.2, so the end value shows which of the two won.
    slider->setValue(14);
    QSignalSpy loaded(m_screen.get(), &SettingsScreen::loaded);
    QVERIFY(loaded.wait());

    QVERIFY(!row->isChecked());
    QCOMPARE(m_preferences->entries().value(QStringLiteral("ruv_notifications_enabled")),
             QVariant(false));
    // Would be 12 if the stored scale had been put over the agent's choice.
    QCOMPARE(slider->value(), 14);
    QCOMPARE(Theme::textScale(), 1.4);
    QCOMPARE(m_preferences->entries().value(QStringLiteral("ruv_text_scale")).toDouble(), 1.4);
}

// The names are resolved to a control in the test. "scale" is the only one without a switch.
void SettingsScreenTest::aRefusedWriteIsSaidAndUndone_data() {
    QTest::addColumn<QString>("control");
    QTest::newRow("notifications") << "notifications";
    QTest::newRow("fingerprint lock") << "biometric";
    QTest::newRow("spell check") << "spellCheck";
    QTest::newRow("text size") << "scale";
}

// A store that refuses a change is said in red, and a switch goes back to the value still
// stored.
void SettingsScreenTest::aRefusedWriteIsSaidAndUndone() {
    QFETCH(QString, control);
    // The toast is looked up in a window with a navigator, so the screen is pushed there instead
    // of being shown by openScreen().
    NavigatorWindow ui;
    auto *screen = new SettingsScreen;
    ui.navigator->push(screen);
    if (!screen->isLoaded()) {
        QSignalSpy loaded(screen, &SettingsScreen::loaded);
        QVERIFY(loaded.wait());
    }
    // Switched on only after the loading, so it is the write that fails and not the reading of the
    // settings.
    m_preferences->setFailing(true);
    // Null stands for the text size, which is a slider and takes the other branch below.
    SwitchRow *row = control == "notifications" ? screen->notificationsRow()
                     : control == "biometric"   ? screen->biometricRow()
                     : control == "spellCheck"  ? screen->spellCheckRow()
                                                : nullptr;
    bool before = false;
    if (row) {
        // Taken before the click; the defaults differ between switches, so the test does not
        // assume one.
        before = row->isChecked();
        QTest::mouseClick(row->toggle(), Qt::LeftButton);
    } else {
        // 12 is a scale of 1.2, a change from the 1.0 set by init(), so there is something to
        // write.
        screen->textScaleSlider()->setValue(12);
    }
    QTRY_COMPARE(SheetProbe::toastText(ui.window),
                 QStringLiteral("Não foi possível salvar o ajuste"));
    QCOMPARE(SheetProbe::shownToast(ui.window)->background(), Theme::danger);
    // The toast is awaited first, so the switch has had its answer by now. For the text size only
    // the toast is checked.
    if (row)
        QCOMPARE(row->isChecked(), before);
    m_preferences->setFailing(false);
}

// Supplies main() with the application object; the moc include that follows belongs to the
// Q_OBJECT class declared above.
QTEST_MAIN(SettingsScreenTest)
#include "tst_settings_screen.moc"

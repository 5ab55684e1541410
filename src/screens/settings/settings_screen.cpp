/*
 * Shows the app's preferences and stores each one as it is changed, with no save button. The
 * constructor builds the rows that are there at once, and load() then fills in the stored values
 * and adds the rows that depend on the system. The reads run while the page can already be used,
 * so the "Chosen" flags mark what the agent has touched, and a value that arrives late does not
 * overwrite it. A switch whose write fails goes back, while the text size stays applied for the
 * current run.
 */
#include "settings_screen.h"

#include "notify_choices_card.h"
#include "platform/storage_error.h"
#include "services/biometric.h"
#include "services/line_break_setting.h"
#include "services/notifications.h"
#include "services/spell_check.h"
#include "services/start_with_system.h"
#include "services/storage.h"
#include "services/tray_setting.h"
#include "spell_check_switch.h"
#include "theme.h"
#include "ui/app_bar.h"
#include "ui/section_caption.h"
#include "ui/switch_row.h"
#include "ui/system_tray.h"
#include "ui/toast.h"
#include "ui/value_slider.h"

#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <cmath>

namespace {

// The slider moves in tenths from 80 % to 150 %.
constexpr int sliderMinimum = 8;
// The bounds are slider positions, not percentages: 8 stands for a scale of 0.8 and 15 for 1.5.
constexpr int sliderMaximum = 15;
constexpr qreal sampleSize = 15;
constexpr qreal smallLetterSize = 13;
constexpr qreal largeLetterSize = 24;

// Turns a scale into the nearest slider position, kept within the slider's range: 1.0 gives 10,
// 1.25 gives 12.5 and rounds to 13, and 2.0 gives 20 and is held at 15.
int sliderPosition(double scale) {
    return std::clamp(int(std::lround(scale * 10)), sliderMinimum, sliderMaximum);
}

// Through the label's own stylesheet: the application's stylesheet would undo a plain font.
void setScaledSize(QLabel *label, qreal size) {
    // The size is multiplied by the app's text scale because a pixel size in a stylesheet does not
    // follow it. Rounding can reach 0 for a tiny size, so 1 pixel is the least.
    label->setStyleSheet(
        QStringLiteral("font-size: %1px;").arg(std::max(1, qRound(size * Theme::textScale()))));
}

// The initial values are what the screen shows when the preferences cannot be read. load() unpacks
// the fields by position, so their order here is part of the contract with it.
struct StoredSettings {
    double scale = 1.0;
    bool notifications = true;
    bool sound = false;
    bool keepInTray = false;
    bool startWithSystem = false;
    bool biometric = false;
    bool biometricAvailable = false;
};

// Reads the values one after another. Except for the start-with-system read, whose StorageError is
// handled here, a read that throws ends the whole function, and load() then keeps a complete set
// of defaults and not a partly filled one.
QCoro::Task<StoredSettings> readSettings() {
    StoredSettings settings;
    settings.scale = co_await Storage::textScale();
    settings.notifications = co_await Storage::notificationsEnabled();
    settings.sound = co_await Storage::notificationSound();
    settings.keepInTray = co_await Storage::keepInTray();
    try {
        settings.startWithSystem = co_await StartWithSystem::isEnabled();
    } catch (const StorageError &) {
        // Shown off; turning it on tries again.
    }
    settings.biometric = co_await Storage::biometricEnabled();
    settings.biometricAvailable = co_await Biometric::available();
    co_return settings;
}

void sayNotSaved() {
    Toast::failure(
        QCoreApplication::translate("SettingsScreen", "Não foi possível salvar o ajuste"));
}

// Stores a switch's new value; a refusal puts the switch back to what is still stored and
// says so, so the screen never shows a setting that is not kept.
QCoro::Task<> storeSwitch(QPointer<SwitchRow> row, bool on, QCoro::Task<> (*write)(bool)) {
    // The write is awaited inside the try so that its error arrives here; the row is looked at
    // only afterwards, and through the QPointer, because the screen may have been closed
    // meanwhile.
    bool stored = false;
    try {
        auto pending = write(on);
        co_await pending;
        stored = true;
    } catch (const StorageError &) {
    }
    if (stored)
        co_return;
    // The row goes back only if it still shows the value that failed. If the agent switched it
    // again during the write, that later choice has its own write and is left alone.
    if (row && row->isChecked() == on)
        row->setCheckedQuietly(!on);
    sayNotSaved();
}

// There is no control to put back here, because applyScale() has already given the new size to the
// whole app.
QCoro::Task<> storeTextScale(double scale) {
    try {
        auto pending = Storage::setTextScale(scale);
        co_await pending;
    } catch (const StorageError &) {
        // The size applies for this run all the same; only the next start loses it.
        sayNotSaved();
    }
}

} // namespace

SettingsScreen::SettingsScreen(QWidget *parent)
    : QWidget(parent)
    , m_slider(new ValueSlider(this))
    , m_sample(new QLabel(tr("Exemplo de mensagem"), this))
    , m_smallA(new QLabel(QStringLiteral("A"), this))
    , m_largeA(new QLabel(QStringLiteral("A"), this))
    , m_notifications(new SwitchRow(QStringLiteral("notifications"),
                                    tr("Notificações de mensagens"),
                                    tr("Avisar quando chegar mensagem nova"), this))
    , m_sound(new SwitchRow(QStringLiteral("volume_up"), tr("Som de mensagem nova"),
                            tr("Tocar um som curto com cada aviso"), this))
    , m_shiftEnter(new SwitchRow(QStringLiteral("mode"), tr("Shift+Enter quebra a linha"),
                                 tr("Enter continua enviando a mensagem"), this))
    , m_choices(new NotifyChoicesCard(this))
    , m_spellCheck(new SpellCheckSwitch(this))
    , m_page(new QWidget(this)) {
    auto *bar = new AppBar(tr("Ajustes"), this);
    bar->addBackAction();

    m_slider->setRange(sliderMinimum, sliderMaximum);
    m_slider->setSingleStep(1);
    m_slider->setPageStep(1);
    // Set before valueChanged is connected, so this first position does not count as the agent's
    // choice and is not stored.
    m_slider->setValue(sliderPosition(m_scale));
    // Notifications are on unless stored off: the row shows that until the stored value is read.
    m_notifications->setCheckedQuietly(true);
    m_slider->setAccessibleName(tr("Tamanho do texto"));
    // Positions are tenths, so times ten gives the percentage: 12 reads as 120%.
    m_slider->setValueText([](int position) { return QStringLiteral("%1%").arg(position * 10); });
    m_smallA->setAccessibleName(QString());
    m_largeA->setAccessibleName(QString());
    m_sample->setObjectName(QStringLiteral("textScaleSample"));

    auto *card = new QFrame(m_page);
    card->setProperty("card", true);
    auto *sliderRow = new QHBoxLayout;
    sliderRow->setSpacing(12);
    sliderRow->addWidget(m_smallA);
    sliderRow->addWidget(m_slider, 1);
    sliderRow->addWidget(m_largeA);
    auto *cardLayout = new QVBoxLayout(card);
    cardLayout->setContentsMargins(20, 20, 20, 16);
    cardLayout->setSpacing(16);
    cardLayout->addWidget(m_sample);
    cardLayout->addLayout(sliderRow);

    auto *switches = new QFrame(m_page);
    switches->setObjectName(QStringLiteral("settingsSwitches"));
    switches->setProperty("card", true);
    auto *switchesLayout = new QVBoxLayout(switches);
    switchesLayout->setContentsMargins(0, 4, 0, 4);
    switchesLayout->addWidget(m_notifications);
    switchesLayout->addWidget(m_sound);
    switchesLayout->addWidget(m_shiftEnter);
    switchesLayout->addWidget(m_spellCheck);

    auto *pageLayout = new QVBoxLayout(m_page);
    pageLayout->setContentsMargins(16, 20, 16, 24);
    pageLayout->setSpacing(12);
    pageLayout->addWidget(new SectionCaption(tr("TAMANHO DO TEXTO"), m_page));
    pageLayout->addWidget(card);
    pageLayout->addSpacing(8);
    pageLayout->addWidget(switches);
    auto *choicesCaption = new SectionCaption(tr("O QUE AVISA EM CADA CONTA"), m_page);
    pageLayout->addSpacing(8);
    pageLayout->addWidget(choicesCaption);
    m_choices->setParent(m_page);
    pageLayout->addWidget(m_choices);
    // Shown with the accounts it is about, once the server list is read.
    choicesCaption->setVisible(false);
    // The caption is a separate widget above the card, so it does not follow the card's visibility
    // by itself and is shown only when there are drop-downs under it.
    connect(m_choices, &NotifyChoicesCard::loaded, choicesCaption, [this, choicesCaption] {
        choicesCaption->setVisible(!m_choices->choiceBoxes().isEmpty());
    });
    pageLayout->addStretch();

    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(m_page);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(scroll, 1);

    // While the slider is dragged, only the sample follows it. The scale reaches the rest of the
    // app and the store on release, so a drag from 10 to 14 makes one write and not one per step.
    connect(m_slider, &QSlider::valueChanged, this, [this](int position) {
        m_scaleChosen = true;
        showScale(position / 10.0);
        // Keys move the slider without a drag; their step is final at once.
        if (!m_slider->isSliderDown())
            applyScale();
    });
    connect(m_slider, &QSlider::sliderReleased, this, &SettingsScreen::applyScale);
    connect(m_notifications, &SwitchRow::toggled, this, [this](bool on) {
        // Set before the write starts, so a load() that is still reading will not put the older
        // stored value back into the row. The sound and Shift+Enter handlers do the same.
        m_notificationsChosen = true;
        // Through Notifications, which tells its listeners (the Windows tray icon) once stored.
        storeSwitch(m_notifications, on, &Notifications::setEnabled);
    });
    connect(m_sound, &SwitchRow::toggled, this, [this](bool on) {
        m_soundChosen = true;
        storeSwitch(m_sound, on, &Storage::setNotificationSound);
    });
    connect(m_shiftEnter, &SwitchRow::toggled, this, [this](bool on) {
        m_shiftEnterChosen = true;
        storeSwitch(m_shiftEnter, on, &LineBreakSetting::setShiftEnterBreaks);
    });
    connect(m_spellCheck, &SwitchRow::toggled, this, [this](bool on) {
        // Through SpellCheck, which tells the open composers once stored.
        storeSwitch(m_spellCheck, on, &SpellCheck::setEnabled);
    });
    // A new app-wide scale changes the factor that setScaledSize() multiplies by, so the three
    // labels have to be worked out again.
    connect(Theme::instance(), &Theme::textScaleChanged, this, &SettingsScreen::updateFonts);
    updateFonts();
    // This setting has a read of its own, apart from load(), so a failure in either leaves the
    // values of the other intact.
    loadShiftEnter();
    load();
}

QCoro::Task<> SettingsScreen::loadShiftEnter() {
    QPointer<SettingsScreen> self(this);
    bool on = false;
    try {
        on = co_await LineBreakSetting::shiftEnterBreaks();
    } catch (const std::exception &) {
        // Shown off, the default.
    }
    // Both conditions are checked after the wait: the screen may be gone, or the agent may have
    // used the switch in the meantime.
    if (self && !m_shiftEnterChosen)
        m_shiftEnter->setCheckedQuietly(on);
}

QCoro::Task<> SettingsScreen::load() {
    QPointer<SettingsScreen> self(this);
    StoredSettings settings;
    try {
        settings = co_await readSettings();
    } catch (const std::exception &) {
        // Unreadable preferences: the screen keeps showing the defaults.
    }
    if (!self)
        co_return;
    // The names are bound by position to the fields of StoredSettings. All but the first are bool,
    // so a changed order there would still compile and show values in the wrong rows.
    const auto [scale, notifications, sound, keepInTray, startWithSystem, biometric, available] =
        settings;
    // What the agent already chose while the values were read stays: it is stored already.
    if (!m_scaleChosen) {
        m_scale = scale;
        // Without the blocker, setValue() would fire valueChanged, which would mark the scale as
        // chosen, apply it and write it back to the store.
        const QSignalBlocker blocker(m_slider);
        // The slider shows the nearest step, while m_scale keeps the exact stored value: a stored
        // 1.25 puts the slider at 13, but the sample is drawn with 1.25 until the slider is moved.
        m_slider->setValue(sliderPosition(scale));
    }
    if (!m_notificationsChosen)
        m_notifications->setCheckedQuietly(notifications);
    if (!m_soundChosen)
        m_sound->setCheckedQuietly(sound);
    // Finds the card by the object name given in the constructor, so the two strings must stay the
    // same: without a match, findChild() returns null and is used here at once.
    QLayout *switches = m_page->findChild<QFrame *>(QStringLiteral("settingsSwitches"))->layout();
    // The rows from here on are created only after the reads. The agent cannot have touched them
    // before, so they need no "Chosen" flag, and each gets its stored value before its toggled
    // signal is connected.
    if (SystemTray::isAvailable()) {
        m_keepInTray =
            new SwitchRow(QStringLiteral("move_to_inbox"), tr("Manter em execução na bandeja"),
                          tr("Fechar a janela deixa o app recebendo mensagens"), m_page);
        m_keepInTray->setCheckedQuietly(keepInTray);
        connect(m_keepInTray, &SwitchRow::toggled, this,
                [this](bool on) { storeSwitch(m_keepInTray, on, &TraySetting::setEnabled); });
        switches->addWidget(m_keepInTray);
    }
    {
#ifdef Q_OS_WIN
        const QString title = tr("Iniciar com o Windows");
#else
        const QString title = tr("Iniciar com o sistema");
#endif
        m_startWithSystem = new SwitchRow(QStringLiteral("power_settings_new"), title,
                                          tr("Abrir o RUV CHAT ao entrar no computador"), m_page);
        m_startWithSystem->setCheckedQuietly(startWithSystem);
        connect(m_startWithSystem, &SwitchRow::toggled, this, [this](bool on) {
            storeSwitch(m_startWithSystem, on, &StartWithSystem::setEnabled);
        });
        switches->addWidget(m_startWithSystem);
    }
    // Without biometrics on this computer the row is not created at all, whatever value is stored.
    if (available) {
        m_biometric = new SwitchRow(QStringLiteral("fingerprint"), tr("Bloqueio por digital"),
                                    tr("Pedir biometria ao abrir o app"), m_page);
        m_biometric->setCheckedQuietly(biometric);
        connect(m_biometric, &SwitchRow::toggled, this,
                [this](bool on) { storeSwitch(m_biometric, on, &Storage::setBiometric); });
        switches->addWidget(m_biometric);
    }
    // Redraws the sample with the scale that was just read, since the blocked slider signal did
    // not do it.
    updateFonts();
    // Set before the signal, so a listener that asks about the state already finds the screen
    // loaded. Unreadable preferences end here too, with the defaults shown.
    m_loaded = true;
    emit loaded();
}

// Changes only the sample's factor; the app's own scale stays as it is until applyScale().
void SettingsScreen::showScale(double scale) {
    m_scale = scale;
    updateFonts();
}

// Takes the scale from the slider and not from m_scale, so what is applied and stored is always a
// whole tenth. It is applied before the write, so the agent sees the new size without waiting for
// the store.
void SettingsScreen::applyScale() {
    const double scale = m_slider->value() / 10.0;
    Theme::setTextScale(scale);
    storeTextScale(scale);
}

// The sample grows with the slider on top of the scale that every text already has.
void SettingsScreen::updateFonts() {
    // With the app at 1.0 and the slider at 12 the sample gets 15 * 1.2 = 18 pixels. Once 1.2 is
    // applied to the app, that becomes 18 * 1.2 = 21.6, rounded to 22.
    setScaledSize(m_sample, sampleSize * m_scale);
    // The two letters mark the ends of the slider, so they follow only the app's scale and not
    // m_scale: at 1.2 they are 16 and 29 pixels.
    setScaledSize(m_smallA, smallLetterSize);
    setScaledSize(m_largeA, largeLetterSize);
}

#pragma once

#include <QCoroTask>
#include <QWidget>

class NotifyChoicesCard;
class QLabel;
class SpellCheckSwitch;
class SwitchRow;
class ValueSlider;

// The application's settings: the size of all text, notifications of new messages (on or off,
// with a sound or not, and what notifies in each account), keeping
// the app running in the tray when its window closes, and the fingerprint lock at start. Every
// change is stored at once; the text size applies to the whole application when the slider is let
// go.
class SettingsScreen : public QWidget {
    Q_OBJECT
public:
    explicit SettingsScreen(QWidget *parent = nullptr);

    ValueSlider *textScaleSlider() const { return m_slider; }
    QLabel *sampleText() const { return m_sample; }
    SwitchRow *notificationsRow() const { return m_notifications; }
    SwitchRow *soundRow() const { return m_sound; }
    SwitchRow *shiftEnterRow() const { return m_shiftEnter; }
    NotifyChoicesCard *notifyChoices() const { return m_choices; }
    SpellCheckSwitch *spellCheckRow() const { return m_spellCheck; }
    // Absent (null) unless the desktop has a notification area.
    SwitchRow *keepInTrayRow() const { return m_keepInTray; }
    SwitchRow *startWithSystemRow() const { return m_startWithSystem; }
    // Absent (null) unless the machine can verify a fingerprint.
    SwitchRow *biometricRow() const { return m_biometric; }
    bool isLoaded() const { return m_loaded; }

signals:
    void loaded();

private:
    QCoro::Task<> load();
    QCoro::Task<> loadShiftEnter();
    void showScale(double scale);
    void applyScale();
    void updateFonts();

    ValueSlider *m_slider;
    QLabel *m_sample;
    QLabel *m_smallA;
    QLabel *m_largeA;
    SwitchRow *m_notifications;
    SwitchRow *m_sound;
    SwitchRow *m_shiftEnter;
    NotifyChoicesCard *m_choices;
    SpellCheckSwitch *m_spellCheck;
    SwitchRow *m_biometric = nullptr;
    SwitchRow *m_keepInTray = nullptr;
    SwitchRow *m_startWithSystem = nullptr;
    QWidget *m_page;
    double m_scale = 1.0;
    bool m_loaded = false;
    // The agent changed these before the stored values were read.
    bool m_scaleChosen = false;
    bool m_notificationsChosen = false;
    bool m_soundChosen = false;
    bool m_shiftEnterChosen = false;
};

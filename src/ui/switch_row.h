#pragma once

#include <QWidget>

class ToggleSwitch;

// A settings line: an icon, a title with a subtitle below it, and a switch at the end. A
// click anywhere on the line flips the switch.
class SwitchRow : public QWidget {
    Q_OBJECT
public:
    SwitchRow(const QString &iconName, const QString &title, const QString &subtitle,
              QWidget *parent = nullptr);

    ToggleSwitch *toggle() const { return m_switch; }
    bool isChecked() const;
    // Shows the value without telling anyone (a value read from the store).
    void setCheckedQuietly(bool checked);

signals:
    // The agent flipped the switch.
    void toggled(bool checked);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    ToggleSwitch *m_switch;
};

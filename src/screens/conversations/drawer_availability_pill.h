#pragma once

#include <QAbstractButton>
#include <QColor>

// The agent's availability in the drawer header: a coloured dot, the availability's name and
// a small down-arrow on a translucent white pill. Pressing it asks to change the availability.
class DrawerAvailabilityPill : public QAbstractButton {
    Q_OBJECT
public:
    explicit DrawerAvailabilityPill(const QString &availability, QWidget *parent = nullptr);

    // Any value: one outside the known ones shows "Status" with a grey dot.
    void setAvailability(const QString &availability);
    QColor dotColor() const { return m_dot; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QFont labelFont() const;

    QColor m_dot;
};

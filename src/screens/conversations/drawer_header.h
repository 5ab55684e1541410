#pragma once

#include <QWidget>

class DrawerAvailabilityPill;

// The top of the side drawer on the header gradient: the logo, who the agent is in which
// account of which server, the agent's role there and the agent's availability.
class DrawerHeader : public QWidget {
    Q_OBJECT
public:
    DrawerHeader(const QString &accountName, const QString &host, bool admin,
                 const QString &availability, QWidget *parent = nullptr);

    void setAvailability(const QString &availability);
    DrawerAvailabilityPill *availabilityPill() const { return m_availability; }

signals:
    void availabilityClicked();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    DrawerAvailabilityPill *m_availability;
};

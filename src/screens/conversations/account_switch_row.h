#pragma once

#include <QAbstractButton>

// One account in the account switch sheet: a round building badge, the name, and a check
// after the account the agent is working in. The current account is the row's checked state,
// which screen readers announce.
class AccountSwitchRow : public QAbstractButton {
    Q_OBJECT
public:
    AccountSwitchRow(const QString &name, bool current, QWidget *parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void nextCheckState() override;
};

#pragma once

#include <QAbstractButton>
#include <QColor>

// One pressable row of a sheet menu: an icon, a text and, on the current choice, a check mark.
// The current choice is the row's checked state, which screen readers announce.
class SheetMenuRow : public QAbstractButton {
    Q_OBJECT
public:
    SheetMenuRow(const QString &iconName, const QColor &iconColor, const QString &text,
                 bool selected, QWidget *parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void nextCheckState() override;

private:
    QString m_iconName;
    QColor m_iconColor;
};

#pragma once

#include <QAbstractButton>
#include <QColor>

class QPainter;

// A checkable filter chip: a pill filled with the primary colour and white text when selected,
// with soft lavender and deep primary text when not. Its text follows the text scale.
class Chip : public QAbstractButton {
    Q_OBJECT
public:
    explicit Chip(const QString &text, QWidget *parent = nullptr);

    // An icon of the icon font before the text, drawn in the text's colour for the state.
    void setIconName(const QString &name);
    QString iconName() const { return m_iconName; }
    // A dot of a label's colour before the text, in place of an icon; an invalid colour
    // removes it.
    void setDotColor(const QColor &color);
    QColor dotColor() const { return m_dot; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    // Draws the dot centred in `area`, outlined so that a pale colour still shows on white.
    void paintDot(QPainter &painter, const QRect &area) const;
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    int iconSize() const;

    QString m_iconName;
    QColor m_dot;
};

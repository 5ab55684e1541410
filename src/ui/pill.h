#pragma once

#include <QColor>
#include <QLabel>

// A small coloured label that does nothing when clicked: label chips on conversations, status
// badges. The text is drawn in the colour on a light tint of it.
class Pill : public QLabel {
    Q_OBJECT
public:
    Pill(const QString &text, const QColor &color, QWidget *parent = nullptr);

    void setColor(const QColor &color);
    QColor color() const { return m_color; }

private:
    void applyColor();

    QColor m_color;
};

#pragma once

#include <QColor>
#include <QLabel>

// A small coloured label that does nothing when clicked: label chips on conversations, status
// badges. The text is drawn in the colour on a light tint of it, or on a background of its own
// (white on primary for counters, deep primary on soft lavender for label chips).
class Pill : public QLabel {
    Q_OBJECT
public:
    Pill(const QString &text, const QColor &color, QWidget *parent = nullptr);

    void setColor(const QColor &color);
    QColor color() const { return m_color; }
    // Replaces the tint; an invalid colour brings the tint back.
    void setBackground(const QColor &background);

private:
    void applyColor();

    QColor m_color;
    QColor m_background;
};

#include "pill.h"

#include "theme.h"

Pill::Pill(const QString &text, const QColor &color, QWidget *parent)
    : QLabel(text, parent)
    , m_color(color) {
    // A label's or a status's name from the server, never markup.
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignCenter);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    applyColor();
    Theme::setFontRole(this, FontRole::Caption);
}

void Pill::setColor(const QColor &color) {
    m_color = color;
    applyColor();
}

void Pill::setBackground(const QColor &background) {
    m_background = background;
    applyColor();
}

void Pill::applyColor() {
    // The text in the colour itself on a faint tint of it stays readable for any colour a
    // label may have, without picking black or white per colour.
    QColor background = m_background;
    if (!background.isValid()) {
        background = m_color;
        background.setAlphaF(0.15);
    }
    setStyleSheet(QStringLiteral("background: %1; color: %2; border-radius: 9px;"
                                 " padding: 2px 8px; font-weight: 600;")
                      .arg(background.name(QColor::HexArgb), m_color.name(QColor::HexRgb)));
}

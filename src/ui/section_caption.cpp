#include "section_caption.h"

#include "theme.h"

SectionCaption::SectionCaption(const QString &text, QWidget *parent)
    : QLabel(text, parent) {
    Theme::setFontRole(this, FontRole::Caption);
    // The role gives the size; the caption's own look is bold, grey and spaced out.
    QFont captionFont = font();
    captionFont.setBold(true);
    captionFont.setLetterSpacing(QFont::AbsoluteSpacing, 1.2);
    setFont(captionFont);
    setStyleSheet(QStringLiteral("color: %1; font-weight: 700;").arg(Theme::mutedGrey.name()));
}

#include "section_caption.h"

#include "theme.h"

#include <QEvent>

namespace {

constexpr qreal letterSpacing = 1.2;

} // namespace

SectionCaption::SectionCaption(const QString &text, QWidget *parent)
    : QLabel(text, parent) {
    // Some captions name a contact or a conversation: never markup.
    setTextFormat(Qt::PlainText);
    Theme::setFontRole(this, FontRole::Caption);
    setStyleSheet(QStringLiteral("color: %1; font-weight: 700;").arg(Theme::mutedGrey.name()));
    spaceLetters();
}

void SectionCaption::changeEvent(QEvent *event) {
    // Style sheets know no letter spacing, and every font they give (a new text scale) comes
    // without it.
    if (event->type() == QEvent::FontChange)
        spaceLetters();
    QLabel::changeEvent(event);
}

void SectionCaption::spaceLetters() {
    if (font().letterSpacingType() == QFont::AbsoluteSpacing &&
        qFuzzyCompare(font().letterSpacing(), letterSpacing))
        return;
    QFont spaced = font();
    spaced.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing);
    setFont(spaced);
}

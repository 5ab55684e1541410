/*
 * Paints a suggestion row directly, without child labels. The title is kept as the button's text,
 * and the glyph, icon name and note as members. The size hint and the painting share the title
 * font and the spacing constants, so they have to change together. The title gets its room first
 * and the note takes what is left, down to nothing.
 */
#include "suggestion_entry.h"

#include "emoji_font.h"
#include "theme.h"
#include "ui/icons.h"

#include <QPainter>

namespace {

constexpr int leadSize = 20;
constexpr int padX = 12;
constexpr int padY = 6;
constexpr int gap = 10;

QFont titleFont() {
    QFont font = Theme::font(FontRole::Body);
    font.setWeight(QFont::Bold);
    return font;
}

} // namespace

SuggestionEntry::SuggestionEntry(QString glyph, QString iconName, QString title, QString note,
                                 QWidget *parent)
    : SuggestionRow(parent)
    , m_glyph(std::move(glyph))
    , m_iconName(std::move(iconName))
    , m_note(std::move(note)) {
    setText(title);
    // Reads the member, because the parameter was moved from in the initialiser list.
    setAccessibleName(m_glyph.isEmpty() ? title : m_glyph + QLatin1Char(' ') + title);
    setAccessibleDescription(m_note);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize SuggestionEntry::sizeHint() const {
    // The taller of lead and title sets the height: with a title line of up to 20 px the row is 20
    // + 2 * 6 = 32 px high.
    const int line = std::max(leadSize, QFontMetrics(titleFont()).height());
    return {240, line + 2 * padY};
}

void SuggestionEntry::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    if (isHighlighted())
        painter.fillRect(rect(), Theme::softLavender);
    // This space is kept even when there is neither glyph nor icon, so titles line up across rows.
    const QRect lead(padX, (height() - leadSize) / 2, leadSize, leadSize);
    if (!m_glyph.isEmpty()) {
        painter.setFont(EmojiFont::ofPixels(leadSize - 2));
        painter.setPen(Theme::darkInk);
        painter.drawText(lead, Qt::AlignCenter, m_glyph);
    } else if (!m_iconName.isEmpty()) {
        painter.drawPixmap(lead.topLeft(), Icons::pixmap(m_iconName, Theme::primary, leadSize,
                                                         devicePixelRatioF()));
    }
    // QRect::right() is the last pixel inside the rectangle, hence the + 1: the title starts at 31
    // + 1 + 10 = 42.
    const int left = lead.right() + 1 + gap;
    const int available = std::max(1, width() - left - padX);
    const QFont title = titleFont();
    const QFontMetrics titleMetrics(title);
    const QString shownTitle = titleMetrics.elidedText(text(), Qt::ElideRight, available);
    painter.setFont(title);
    painter.setPen(Theme::darkInk);
    painter.drawText(QRect(left, 0, available, height()), Qt::AlignLeft | Qt::AlignVCenter,
                     shownTitle);
    // Measured from the title as drawn. In a row 300 px wide, a title of 100 px puts the note at
    // 42 + 100 + 10 = 152 and leaves it 300 - 12 - 152 = 136 px.
    const int noteLeft = left + titleMetrics.horizontalAdvance(shownTitle) + gap;
    if (m_note.isEmpty() || noteLeft >= width() - padX)
        return;
    const QFont note = Theme::font(FontRole::Caption);
    painter.setFont(note);
    painter.setPen(Theme::mutedGrey);
    const int noteWidth = width() - padX - noteLeft;
    painter.drawText(QRect(noteLeft, 0, noteWidth, height()), Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetrics(note).elidedText(m_note, Qt::ElideRight, noteWidth));
}

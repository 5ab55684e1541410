/*
 * Lays out and paints one suggestion row by hand, with no child widgets. The constructor reads
 * both strings once. After that contentLinesFor is the one place that wraps and cuts the content,
 * and heightForWidth, paintEvent and shownContentLines go through it, so the height measured for a
 * width fits the lines drawn at that width. Measuring and painting also share the padding and gap
 * constants, so a change to the vertical layout has to be made in both.
 */
#include "canned_entry.h"

#include "models/json_values.h"
#include "theme.h"
#include "ui/icons.h"
#include "ui/text_clamp.h"

#include <QPainter>

namespace {

constexpr int maxContentLines = 2;
constexpr int boltSize = 18;
constexpr int padX = 12;
constexpr int padY = 6;
constexpr int gap = 10;
constexpr int titleGap = 2;

QFont titleFont() {
    QFont font = Theme::font(FontRole::Body);
    font.setWeight(QFont::Bold);
    return font;
}

QFont contentFont() {
    return Theme::font(FontRole::Caption);
}

} // namespace

CannedEntry::CannedEntry(const QJsonObject &response, QWidget *parent)
    : SuggestionRow(parent)
    , m_shortCode(JsonValues::text(response.value(QStringLiteral("short_code"))))
    , m_content(JsonValues::text(response.value(QStringLiteral("content")))) {
    // paintEvent draws the title from text(), so this string is also what appears in bold.
    setText(QStringLiteral("/") + m_shortCode);
    setAccessibleDescription(m_content);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

int CannedEntry::textLeft() const {
    // 12 + 18 + 10 puts both title and content at x = 40.
    return padX + boltSize + gap;
}

QStringList CannedEntry::contentLinesFor(int width) const {
    // A row 240 wide leaves 240 - 40 - 12 = 188 pixels for the content.
    return TextClamp::lines(m_content, contentFont(), width - textLeft() - padX, maxContentLines);
}

QStringList CannedEntry::shownContentLines() const {
    return contentLinesFor(width());
}

int CannedEntry::heightForWidth(int width) const {
    // Content that yields no lines still takes the height of one.
    const int lines = std::max(1, int(contentLinesFor(width).size()));
    return padY * 2 + QFontMetrics(titleFont()).height() + titleGap +
           lines * QFontMetrics(contentFont()).lineSpacing();
}

QSize CannedEntry::sizeHint() const {
    // The floor of 240 keeps a row that is still very narrow from asking for a height based on
    // that width.
    const int width = std::max(240, this->width());
    return {width, heightForWidth(width)};
}

void CannedEntry::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    if (isHighlighted())
        painter.fillRect(rect(), Theme::softLavender);

    const QFont title = titleFont();
    const QFontMetrics titleMetrics(title);
    const int left = textLeft();
    // At 52 pixels or less nothing is left for text; the floor of 1 keeps the rectangles valid.
    const int available = std::max(1, width() - left - padX);
    const QPixmap icon =
        Icons::pixmap(QStringLiteral("bolt"), Theme::primary, boltSize, devicePixelRatioF());
    // Centres the bolt on the title line: with a title 22 high, y is 6 + (22 - 18) / 2 = 8.
    painter.drawPixmap(QPointF(padX, padY + (titleMetrics.height() - boltSize) / 2.0), icon);

    painter.setFont(title);
    painter.setPen(Theme::darkInk);
    painter.drawText(QRect(left, padY, available, titleMetrics.height()),
                     Qt::AlignLeft | Qt::AlignVCenter,
                     titleMetrics.elidedText(text(), Qt::ElideRight, available));

    const QFont content = contentFont();
    const QFontMetrics contentMetrics(content);
    painter.setFont(content);
    painter.setPen(Theme::mutedGrey);
    int y = padY + titleMetrics.height() + titleGap;
    for (const QString &line : contentLinesFor(width())) {
        painter.drawText(QRect(left, y, available, contentMetrics.lineSpacing()),
                         Qt::AlignLeft | Qt::AlignVCenter, line);
        y += contentMetrics.lineSpacing();
    }
}

#include "composer_field.h"

#include "offered_files.h"
#include "services/line_break_setting.h"
#include "theme.h"

#include <QKeyEvent>
#include <QPointer>

#include <QTextBlock>
#include <QTextLayout>
#include <exception>

namespace {

constexpr int verticalPadding = 6;
constexpr int horizontalPadding = 14;
constexpr int documentMargin = 4;

bool isEnter(int key) {
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

} // namespace

ComposerField::ComposerField(QWidget *parent)
    : QPlainTextEdit(parent) {
    setPlaceholderText(tr("Mensagem…"));
    setAccessibleName(tr("Mensagem"));
    setTabChangesFocus(true);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    document()->setDocumentMargin(documentMargin);
    applyStyle();
    connect(Theme::instance(), &Theme::textScaleChanged, this, &ComposerField::applyStyle);
    connect(this, &QPlainTextEdit::textChanged, this, &ComposerField::fitHeight);
    connect(LineBreakSetting::events(), &LineBreakSetting::shiftEnterBreaksChanged, this,
            [this](bool on) { m_shiftEnterBreaks = on; });
    fitHeight();
    readLineBreakSetting();
}

QCoro::Task<> ComposerField::readLineBreakSetting() {
    QPointer<ComposerField> self(this);
    bool on = false;
    try {
        on = co_await LineBreakSetting::shiftEnterBreaks();
    } catch (const std::exception &) {
        // Unreadable preferences: Shift+Enter sends, as it does by default.
    }
    if (self)
        m_shiftEnterBreaks = on;
}

void ComposerField::applyStyle() {
    // The field's own sheet wins over the application's rules for text fields, focus included.
    setStyleSheet(QStringLiteral("ComposerField, ComposerField:focus { background: %1; color: %2;"
                                 " border: none; border-radius: %3px; padding: %4px %5px;"
                                 " font-size: %6px; }")
                      .arg(Theme::softLavender.name(), Theme::darkInk.name())
                      .arg(heightFor(1) / 2)
                      .arg(verticalPadding)
                      .arg(horizontalPadding)
                      .arg(Theme::pixelSize(FontRole::BodyLarge)));
    fitHeight();
}

int ComposerField::lineCount() const {
    int lines = 0;
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        const QTextLayout *layout = block.layout();
        lines += layout && layout->lineCount() > 0 ? layout->lineCount() : 1;
    }
    return std::max(1, lines);
}

void ComposerField::setTextWithCursorAtEnd(const QString &text) {
    setPlainText(text);
    moveCursor(QTextCursor::End);
}

int ComposerField::heightFor(int lines) const {
    const QFontMetrics metrics(Theme::font(FontRole::BodyLarge));
    // A laid-out line is as high as the font's height plus its leading, whichever is more.
    const int lineHeight = std::max(metrics.height(), metrics.lineSpacing());
    return lines * lineHeight + 2 * (documentMargin + verticalPadding) + 2;
}

QSize ComposerField::sizeHint() const {
    return {QPlainTextEdit::sizeHint().width(), height()};
}

QSize ComposerField::minimumSizeHint() const {
    return {80, heightFor(1)};
}

void ComposerField::fitHeight() {
    // Lines are laid out at the viewport's width; a change of width re-wraps them.
    const int lines = lineCount();
    // Up to four lines fit, so only a longer text needs the scroll bar.
    setVerticalScrollBarPolicy(lines > maxVisibleLines ? Qt::ScrollBarAsNeeded
                                                       : Qt::ScrollBarAlwaysOff);
    const int height = heightFor(std::clamp(lines, 1, maxVisibleLines));
    if (height != this->height()) {
        setFixedHeight(height);
        updateGeometry();
    }
}

void ComposerField::resizeEvent(QResizeEvent *event) {
    QPlainTextEdit::resizeEvent(event);
    fitHeight();
}

void ComposerField::keyPressEvent(QKeyEvent *event) {
    if (!isEnter(event->key()) || event->isAutoRepeat()) {
        QPlainTextEdit::keyPressEvent(event);
        return;
    }
    event->accept();
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    if ((modifiers & Qt::AltModifier) || (m_shiftEnterBreaks && (modifiers & Qt::ShiftModifier))) {
        // Replaces the selection, if any, and leaves the cursor right after the break.
        QTextCursor cursor = textCursor();
        cursor.insertText(QStringLiteral("\n"));
        setTextCursor(cursor);
        return;
    }
    emit sendRequested();
}

bool ComposerField::canInsertFromMimeData(const QMimeData *source) const {
    return OfferedFiles::offersFiles(source) || QPlainTextEdit::canInsertFromMimeData(source);
}

// Copied files and pictures become attachments; their paths are never typed into the reply.
void ComposerField::insertFromMimeData(const QMimeData *source) {
    if (OfferedFiles::offersFiles(source))
        emit filesOffered(OfferedFiles::read(source));
    else
        QPlainTextEdit::insertFromMimeData(source);
}

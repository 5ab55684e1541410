/*
 * Shows the start of a message body above a single copy row and answers whether that row was
 * pressed. The press runs from the row through copyRequested to the handler in offer, which fills
 * the clipboard and then pops the sheet with true, and that value resumes the waiting coroutine.
 */
#include "message_copy_sheet.h"

#include "theme.h"
#include "ui/line_clamp_label.h"
#include "ui/navigator.h"
#include "ui/sheet_menu_row.h"

#include <QClipboard>
#include <QFrame>
#include <QGuiApplication>
#include <QPointer>
#include <QVBoxLayout>

MessageCopySheet::MessageCopySheet(const QString &body, QWidget *parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("messageCopySheet"));
    auto *text = new LineClampLabel(3, this);
    text->setObjectName(QStringLiteral("copiedText"));
    text->setStyleSheet(QStringLiteral("color: %1; font-size: %2px;")
                            .arg(Theme::mutedGrey.name(QColor::HexRgb))
                            .arg(qRound(13 * Theme::textScale())));
    text->setFullText(body);

    auto *divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    divider->setStyleSheet(
        QStringLiteral("color: %1;").arg(Theme::borderLavender.name(QColor::HexRgb)));

    auto *copy = new SheetMenuRow(QStringLiteral("content_copy"), Theme::primary,
                                  tr("Copiar mensagem"), false, this);
    connect(copy, &SheetMenuRow::clicked, this, &MessageCopySheet::copyRequested);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 12);
    layout->setSpacing(12);
    layout->addWidget(text);
    layout->addWidget(divider);
    layout->addWidget(copy);
}

// The body is taken by value because a reference parameter could dangle once the coroutine
// suspends.
QCoro::Task<bool> MessageCopySheet::offer(Navigator *navigator, QString body) {
    auto *sheet = new MessageCopySheet(body);
    QPointer<Navigator> stack(navigator);
    connect(sheet, &MessageCopySheet::copyRequested, sheet, [stack, body] {
        // Uses the captured body rather than the label, which is clamped to three lines.
        QGuiApplication::clipboard()->setText(body);
        if (stack)
            stack->pop(true);
    });
    auto shown = navigator->showSheet(sheet);
    const QVariant answer = co_await shown;
    // An invalid QVariant reads as false here, so an answer without a value counts as not copied.
    co_return answer.toBool();
}

/*
 * Each function builds a DialogCard, hands it to the navigator and turns the value the card closes
 * with into a typed answer. Both are coroutines: the card is set up before the first suspension,
 * and they resume with a QVariant whose validity separates an answer from a dismissal. Neither
 * touches the card after resuming, so everything the caller needs has to travel in that QVariant.
 */
#include "dialogs.h"

#include "dialog_card.h"
#include "navigator.h"
#include "theme.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace Dialogs {

QCoro::Task<std::optional<bool>> confirm(Navigator *navigator, const QString &title,
                                         const QString &text, const QString &cancelLabel,
                                         const QString &confirmLabel, bool destructive) {
    auto *card = new DialogCard(title);
    auto *message = new QLabel(text, card);
    message->setObjectName(QStringLiteral("dialogText"));
    // The text quotes names from the server: shown as they are, never as markup.
    message->setTextFormat(Qt::PlainText);
    message->setWordWrap(true);
    message->setStyleSheet(QStringLiteral("color: %1;").arg(Theme::darkInk.name()));
    Theme::setFontRole(message, FontRole::Body);
    card->body()->addWidget(message);
    card->setAccessibleDescription(text);

    // False is still a valid QVariant, so an explicit cancel stays distinct from a dismissal.
    card->addClosingAction(cancelLabel, Theme::mutedGrey, false)->setObjectName("cancel");
    card->addClosingAction(confirmLabel, destructive ? Theme::danger : Theme::primary, true)
        ->setObjectName("confirm");

    auto pending = navigator->showDialog(card);
    const QVariant result = co_await pending;
    // Callers have two levels to test: a cancelled dialog gives an optional that holds false, and
    // such an optional is itself true in a condition.
    if (!result.isValid())
        co_return std::nullopt;
    co_return result.toBool();
}

QCoro::Task<std::optional<QVariantMap>> form(Navigator *navigator, const QString &title,
                                             const QList<FormField> &fields,
                                             const QString &cancelLabel,
                                             const QString &confirmLabel) {
    auto *card = new DialogCard(title);
    // The fields are read when the confirm action is taken, while the card still exists.
    QList<std::function<void(QVariantMap &)>> readers;
    QWidget *first = nullptr;

    // Unlike in confirm(), cancel closes with an invalid QVariant and so ends in the same nullopt
    // as a dismissal.
    card->addClosingAction(cancelLabel, Theme::mutedGrey, QVariant())->setObjectName("cancel");
    // Created before the fields because each one-line editor connects its Enter key to this
    // button. It is a plain action, not a closing one, since its answer is known only at the
    // click.
    QPushButton *confirmButton = card->addAction(confirmLabel, Theme::primary);
    confirmButton->setObjectName("confirm");

    for (const FormField &field : fields) {
        auto *label = new QLabel(field.label, card);
        label->setTextFormat(Qt::PlainText);
        label->setStyleSheet(QStringLiteral("color: %1;").arg(Theme::mutedGrey.name()));
        Theme::setFontRole(label, FontRole::Caption);
        QWidget *editor = nullptr;
        if (field.multiline) {
            auto *edit = new QPlainTextEdit(card);
            edit->setPlaceholderText(field.hint);
            // Tab moves on to the next control instead of being typed, so the keyboard can leave
            // the field.
            edit->setTabChangesFocus(true);
            // Four lines of text plus 36 px: with a line spacing of 20 px the editor is 116 px
            // high.
            edit->setFixedHeight(edit->fontMetrics().lineSpacing() * 4 + 36);
            // The key is copied because the reader runs while the coroutine is suspended, when the
            // caller's list may be gone. Two fields with the same key would leave only the later
            // one's text in the map.
            readers.append([edit, key = field.key](QVariantMap &values) {
                values.insert(key, edit->toPlainText());
            });
            editor = edit;
        } else {
            auto *edit = new QLineEdit(card);
            edit->setPlaceholderText(field.hint);
            // Enter in a one-line field takes the confirm action.
            QObject::connect(edit, &QLineEdit::returnPressed, confirmButton, &QPushButton::click);
            readers.append(
                [edit, key = field.key](QVariantMap &values) { values.insert(key, edit->text()); });
            editor = edit;
        }
        editor->setObjectName(field.key);
        editor->setAccessibleName(field.label);
        label->setBuddy(editor);
        card->body()->addWidget(label);
        card->body()->addWidget(editor);
        card->body()->addSpacing(4);
        if (!first)
            first = editor;
    }

    // The readers are captured by value, so the slot does not depend on the coroutine's locals,
    // and the card as context ends the connection with it.
    QObject::connect(confirmButton, &QPushButton::clicked, card, [card, readers] {
        QVariantMap values;
        for (const auto &read : readers)
            read(values);
        card->closeWith(values);
    });

    auto pending = navigator->showDialog(card);
    // The focus has to be set between showing and awaiting: after the await the dialog has already
    // closed.
    if (first)
        first->setFocus(Qt::PopupFocusReason);
    const QVariant result = co_await pending;
    if (!result.isValid())
        co_return std::nullopt;
    co_return result.toMap();
}

} // namespace Dialogs

#pragma once

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QVariantMap>

#include <optional>

class Navigator;

// One field of a creation dialog: `key` names the entered text in the answer.
struct FormField {
    QString key;
    QString label;
    QString hint;
    bool multiline = false;
};

// Dialogs shown on the navigator. Each ends when the dialog closes; Escape or a click outside
// answers nothing.
namespace Dialogs {

// Title, text, a quiet cancel action answering false and a confirm action answering true, in
// the danger colour when the action destroys something, else in the primary colour.
QCoro::Task<std::optional<bool>> confirm(Navigator *navigator, const QString &title,
                                         const QString &text, const QString &cancelLabel,
                                         const QString &confirmLabel, bool destructive);

// One labelled field per FormField; confirm answers key -> entered text, untrimmed; cancel
// answers nothing as well.
QCoro::Task<std::optional<QVariantMap>> form(Navigator *navigator, const QString &title,
                                             const QList<FormField> &fields,
                                             const QString &cancelLabel,
                                             const QString &confirmLabel);

} // namespace Dialogs

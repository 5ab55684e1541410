#pragma once

#include "ui/dialog_card.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <optional>
#include <utility>

class Navigator;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// The small dialog that asks for a new object: labelled fields, a quiet "Cancelar" and a
// filled confirming button. Confirming closes it with every field's text, untrimmed, under
// its key. The caller says what a confirmable dialog holds (its required fields filled): until
// then the confirming button is disabled and Enter does nothing, so nothing typed is lost to a
// dialog that closes only to be ignored. Cancelling, Escape or a click outside answer nothing.
class CreationDialog : public DialogCard {
    Q_OBJECT
public:
    CreationDialog(const QString &title, const QString &confirmLabel, QWidget *parent = nullptr);

    // A one-line field; `prefix` is shown fixed before the typed text and is not part of it.
    QLineEdit *addLine(const QString &key, const QString &label, const QString &hint = {},
                       const QString &prefix = {});
    // A field of several lines, as tall as `visibleLines` lines.
    QPlainTextEdit *addText(const QString &key, const QString &label, int visibleLines);
    // A drop-down of (value, shown text) choices; answers the chosen value.
    QComboBox *addChoice(const QString &key, const QString &label,
                         const QList<std::pair<QString, QString>> &choices,
                         const QString &initialValue);

    QPushButton *confirmButton() const { return m_confirm; }
    // Judges the fields' values as confirming would answer them; re-judged after every edit.
    void setAcceptable(std::function<bool(const QVariantMap &)> acceptable);

    // Hands the dialog to the navigator, which owns it from then on.
    QCoro::Task<std::optional<QVariantMap>> open(Navigator *navigator);

private:
    void addField(const QString &label, QWidget *editor);
    QVariantMap values() const;
    void judge();

    QPushButton *m_confirm;
    QList<std::function<void(QVariantMap &)>> m_readers;
    QWidget *m_first = nullptr;
    std::function<bool(const QVariantMap &)> m_acceptable;
};

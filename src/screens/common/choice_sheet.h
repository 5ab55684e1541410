#pragma once

#include "ui/sheet_frame.h"

#include <QCoroTask>
#include <QPointer>
#include <QVariant>

class ChoiceRow;
class Navigator;

// A bottom sheet of choices under captions. Pressing a choice closes the sheet with the
// choice's value.
class ChoiceSheet : public SheetFrame {
    Q_OBJECT
public:
    explicit ChoiceSheet(const QString &title, QWidget *parent = nullptr);

    void addCaption(const QString &text);
    // Takes the leading widget (see ChoiceRow).
    ChoiceRow *addChoice(QWidget *leading, const QString &text, const QVariant &value);

    // Hands the sheet to the navigator, which owns it from then on, at most the given fraction
    // of the window high. Ends with the chosen value; an invalid value when dismissed.
    QCoro::Task<QVariant> open(Navigator *navigator, qreal maxHeightFraction = 0.9);

private:
    QPointer<Navigator> m_navigator;
    ChoiceRow *m_firstChoice = nullptr;
};

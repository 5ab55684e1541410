#pragma once

#include <QWidget>

class QHBoxLayout;
class QLabel;
class QLineEdit;

// A form control under its label: the caption in muted grey above, the control below. The
// label names the control for screen readers too.
class LabelledField : public QWidget {
    Q_OBJECT
public:
    // Takes the control.
    LabelledField(const QString &label, QWidget *control, QWidget *parent = nullptr);

    QWidget *control() const { return m_control; }
    QString label() const;
    // An icon of the icon font before the control, for controls that cannot carry one.
    void setLeadingIcon(const QString &iconName);

    // A single-line text field with an icon of the icon font at its start.
    static QLineEdit *lineEdit(const QString &iconName, QWidget *parent = nullptr);

private:
    QLabel *m_label;
    QWidget *m_control;
    QHBoxLayout *m_row;
};

/*
 * Stacks a caption over a row that holds the control, and ties the two together for keyboard focus
 * and accessibility. The row is a layout of its own so that setLeadingIcon() can put an icon
 * before the control later without disturbing the caption.
 */
#include "labelled_field.h"

#include "icons.h"
#include "theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

LabelledField::LabelledField(const QString &label, QWidget *control, QWidget *parent)
    : QWidget(parent)
    , m_label(new QLabel(label, this))
    , m_control(control)
    , m_row(new QHBoxLayout) {
    m_label->setTextFormat(Qt::PlainText);
    m_label->setBuddy(control);
    m_label->setStyleSheet(QStringLiteral("color: %1;").arg(Theme::mutedGrey.name()));
    Theme::setFontRole(m_label, FontRole::Caption);
    control->setAccessibleName(label);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    layout->addWidget(m_label);
    m_row->setContentsMargins(0, 0, 0, 0);
    m_row->setSpacing(12);
    m_row->addWidget(control, 1);
    // Joining the outer layout makes the control a child of this widget, which then deletes it.
    layout->addLayout(m_row);
}

void LabelledField::setLeadingIcon(const QString &iconName) {
    // Index 0 is before the control; a second call adds another icon in front of the first.
    m_row->insertWidget(0, new IconLabel(iconName, Theme::primary, 24, this));
}

QString LabelledField::label() const {
    return m_label->text();
}

QLineEdit *LabelledField::lineEdit(const QString &iconName, QWidget *parent) {
    auto *edit = new QLineEdit(parent);
    edit->addAction(Icons::icon(iconName, Theme::primary), QLineEdit::LeadingPosition);
    return edit;
}

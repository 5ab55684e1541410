/*
 * Stacks an editing screen's pieces in one vertical layout, where the order of the calls is the
 * order on screen, so addSaveButton() has to come last.
 */
#include "form_column.h"

#include "custom_fields_form.h"
#include "primary_button.h"

#include <QVBoxLayout>

FormColumn::FormColumn(QWidget *parent)
    : QWidget(parent)
    , m_column(new QVBoxLayout(this)) {
    m_column->setContentsMargins(20, 20, 20, 24);
    m_column->setSpacing(14);
}

CustomFieldsForm *FormColumn::addCustomFields(const QList<CustomFieldDef> &definitions,
                                              const QJsonObject &values,
                                              std::function<void(const QJsonObject &)> onChange) {
    auto *form = new CustomFieldsForm(definitions, values, this);
    // With the column as context, the connection and the callback it holds go away with the
    // column.
    connect(form, &CustomFieldsForm::valuesChanged, this, std::move(onChange));
    m_column->addWidget(form);
    return form;
}

PrimaryButton *FormColumn::addSaveButton(std::function<void()> action) {
    auto *button = new PrimaryButton(QStringLiteral("save"), tr("SALVAR"), this);
    button->setObjectName(QStringLiteral("saveButton"));
    button->setAction(std::move(action));
    m_column->addSpacing(8);
    m_column->addWidget(button);
    // The stretch takes spare height, keeping the pieces together at the top.
    m_column->addStretch();
    return button;
}

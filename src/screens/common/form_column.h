#pragma once

#include "models/custom_field_def.h"

#include <QJsonObject>
#include <QList>
#include <QWidget>

#include <functional>

class CustomFieldsForm;
class PrimaryButton;
class QVBoxLayout;

// The column of an editing screen's loaded form: its pieces one under the other, the custom
// fields editor and the full-width save button at the end.
class FormColumn : public QWidget {
    Q_OBJECT
public:
    explicit FormColumn(QWidget *parent = nullptr);

    QVBoxLayout *column() const { return m_column; }
    // The editor of the definitions, starting from the values; every change reaches
    // `onChange` with the whole map.
    CustomFieldsForm *addCustomFields(const QList<CustomFieldDef> &definitions,
                                      const QJsonObject &values,
                                      std::function<void(const QJsonObject &)> onChange);
    // "SALVAR" with the save icon, last in the column.
    PrimaryButton *addSaveButton(std::function<void()> action);

private:
    QVBoxLayout *m_column;
};

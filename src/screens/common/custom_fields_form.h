#pragma once

#include "models/custom_field_def.h"

#include <QCoroTask>
#include <QDate>
#include <QHash>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QWidget>

class QPushButton;
class QVBoxLayout;

// The editor of the custom attributes of one contact or conversation: one control per
// definition, chosen by its display type. It keeps its own map with exactly one entry per
// definition and reports the whole map after every change; the owner saves. The inputs are
// taken once: later changes of the owner's map do not flow back.
class CustomFieldsForm : public QWidget {
    Q_OBJECT
public:
    CustomFieldsForm(const QList<CustomFieldDef> &definitions, const QJsonObject &initialValues,
                     QWidget *parent = nullptr);

    // The dates a picker offers.
    static inline const QDate firstDate{2000, 1, 1};
    static inline const QDate lastDate{2100, 1, 1};

    QJsonObject values() const { return m_values; }
    // The keys of `values` whose value differs from what the record `had` (a key it never had
    // reads as null), with their new values: what the agent changed, and nothing else.
    static QJsonObject changes(const QJsonObject &had, const QJsonObject &values);
    // The control of a definition's key (a line edit, drop-down, switch or date button),
    // or null.
    QWidget *controlFor(const QString &key) const { return m_controls.value(key); }

    // The icon at the start of a control of the display type.
    static QString _icon(const QString &displayType);
    // A number field's text as the JSON number it stands for, read with a point or a comma as
    // the decimal mark; null when it stands for none (empty, a lone sign).
    static QJsonValue _number(const QString &typed);
    // The day a date picker opens on for a stored value: the value read as an ISO-8601 date or
    // date-time, otherwise today; a day outside the offered range gives its nearest end.
    static QDate _pickerStart(const QJsonValue &value, QDate today);

signals:
    // A copy of the whole map, after every change.
    void valuesChanged(const QJsonObject &values);

private:
    QWidget *_field(const CustomFieldDef &definition);
    QWidget *textField(const CustomFieldDef &definition);
    QWidget *numberField(const CustomFieldDef &definition);
    QWidget *listField(const CustomFieldDef &definition);
    QWidget *checkboxField(const CustomFieldDef &definition);
    QWidget *dateField(const CustomFieldDef &definition);
    void showDate(QPushButton *button, const QJsonValue &value);
    QCoro::Task<> pickDate(QString key, QPushButton *button);
    void _set(const QString &key, const QJsonValue &value);

    QJsonObject m_values;
    QHash<QString, QWidget *> m_controls;
};

/*
 * Lets an agent edit custom attributes through controls picked by display type. The constructor
 * first fills the form's value map and then builds the controls, which read their starting state
 * from it. From then on data flows the other way: an edit is converted to JSON and passed to _set,
 * which stores it and announces the whole map. Dates take a longer path, through a picker awaited
 * in a coroutine. Stored values that a control cannot show remain in the map until the agent edits
 * that control.
 */
#include "custom_fields_form.h"

#include "chat_when_picker.h"
#include "models/json_values.h"
#include "screen_navigation.h"
#include "theme.h"
#include "ui/date_format.h"
#include "ui/form_combo_box.h"
#include "ui/icons.h"
#include "ui/labelled_field.h"
#include "ui/toggle_switch.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include <cmath>

namespace {

const QString dateType = QStringLiteral("date");
const QString listType = QStringLiteral("list");
const QString checkboxType = QStringLiteral("checkbox");
const QString numberType = QStringLiteral("number");
const QString textType = QStringLiteral("text");
const QString linkType = QStringLiteral("link");

// Looks like a text field, but a press opens the picker. The hint is drawn in muted grey.
QString dateButtonStyle(bool hint) {
    // Border and padding add up to 17 pixels in both states, 1 + 16 and 2 + 15, so the text does
    // not shift when the button gains focus.
    return QStringLiteral("QPushButton { background: white; color: %1; border: 1px solid %2;"
                          " border-radius: 14px; padding: 16px; text-align: left;"
                          " font-weight: 400; }\n"
                          "QPushButton:focus { border: 2px solid %3; padding: 15px; }")
        .arg((hint ? Theme::mutedGrey : Theme::darkInk).name(), Theme::borderLavender.name(),
             Theme::primary.name());
}

} // namespace

// Walks only the keys of values, so a key found in had alone is not reported. With had {a: 1} and
// values {a: 1, b: null, c: 2} the result is {c: 2}: b was missing before, and missing counts as
// null.
QJsonObject CustomFieldsForm::changes(const QJsonObject &had, const QJsonObject &values) {
    const auto orNull = [](const QJsonValue &value) {
        return value.isUndefined() ? QJsonValue() : value;
    };
    QJsonObject changed;
    for (auto it = values.begin(); it != values.end(); ++it)
        if (orNull(it.value()) != orNull(had.value(it.key())))
            changed.insert(it.key(), it.value());
    return changed;
}

CustomFieldsForm::CustomFieldsForm(const QList<CustomFieldDef> &definitions,
                                   const QJsonObject &initialValues, QWidget *parent)
    : QWidget(parent) {
    // Must run before the controls are built, since they read m_values. A definition without a
    // stored value gets an explicit null, and initial values without a definition are left out of
    // the map.
    for (const CustomFieldDef &definition : definitions) {
        const QJsonValue initial = initialValues.value(definition.attributeKey);
        m_values.insert(definition.attributeKey, initial.isUndefined() ? QJsonValue() : initial);
    }

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    if (definitions.isEmpty()) {
        auto *none = new QLabel(tr("Nenhum campo personalizado"), this);
        none->setObjectName(QStringLiteral("noCustomFields"));
        none->setStyleSheet(QStringLiteral("color: %1;").arg(Theme::mutedGrey.name()));
        layout->addWidget(none);
        return;
    }
    for (const CustomFieldDef &definition : definitions)
        layout->addWidget(_field(definition));
}

// Plain text and types the form does not know share the last icon.
QString CustomFieldsForm::_icon(const QString &displayType) {
    if (displayType == linkType)
        return QStringLiteral("link");
    if (displayType == dateType)
        return QStringLiteral("event");
    if (displayType == listType)
        return QStringLiteral("list");
    if (displayType == numberType)
        return QStringLiteral("tag");
    if (displayType == checkboxType)
        return QStringLiteral("check_box");
    return QStringLiteral("label_outline");
}

// "1,5" gives 1.5, "007" gives the whole number 7, and "-" or an empty text fails both conversions
// and gives null.
QJsonValue CustomFieldsForm::_number(const QString &typed) {
    QString text = typed.trimmed();
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    // A whole number stays exact however long it is.
    if (!text.contains(QLatin1Char('.'))) {
        // Digits beyond the qint64 range fail here and go on to the conversion to double, with
        // that type's precision.
        const qint64 whole = text.toLongLong(&ok);
        if (ok)
            return QJsonValue(whole);
    }
    const double real = text.toDouble(&ok);
    return ok && std::isfinite(real) ? QJsonValue(real) : QJsonValue();
}

// A value that is not a string is treated as empty text and so leads to today. A stored
// "1999-12-31" is a valid date but opens the picker on 2000-01-01, the nearest day offered.
QDate CustomFieldsForm::_pickerStart(const QJsonValue &value, QDate today) {
    const QString text = value.isString() ? value.toString().trimmed() : QString();
    QDate date = QDate::fromString(text, Qt::ISODate);
    if (!date.isValid())
        date = QDateTime::fromString(text, Qt::ISODateWithMs).date();
    if (!date.isValid())
        date = today;
    return std::clamp(date, firstDate, lastDate);
}

// Types without a branch of their own, text and link among them, end in the text field.
QWidget *CustomFieldsForm::_field(const CustomFieldDef &definition) {
    const QString &type = definition.displayType;
    if (type == dateType)
        return dateField(definition);
    if (type == listType)
        return listField(definition);
    if (type == checkboxType)
        return checkboxField(definition);
    if (type == numberType)
        return numberField(definition);
    return textField(definition);
}

QWidget *CustomFieldsForm::textField(const CustomFieldDef &definition) {
    const QString key = definition.attributeKey;
    QLineEdit *edit = LabelledField::lineEdit(_icon(definition.displayType));
    // Types the form does not know start empty whatever is stored; the stored value stays in
    // the map until the agent types.
    if (definition.displayType == textType || definition.displayType == linkType)
        edit->setText(JsonValues::text(m_values.value(key)));
    if (definition.displayType == linkType)
        edit->setInputMethodHints(Qt::ImhUrlCharactersOnly);
    // textEdited fires for the agent's typing and not for setText, so filling in the stored value
    // is not reported as a change.
    connect(edit, &QLineEdit::textEdited, this,
            [this, key](const QString &text) { _set(key, text); });
    m_controls.insert(key, edit);
    return new LabelledField(definition.displayName, edit, this);
}

QWidget *CustomFieldsForm::numberField(const CustomFieldDef &definition) {
    const QString key = definition.attributeKey;
    QLineEdit *edit = LabelledField::lineEdit(_icon(definition.displayType));
    edit->setText(JsonValues::text(m_values.value(key)));
    edit->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    // One decimal mark, a point or the comma Brazilians write.
    static const QRegularExpression allowed(QStringLiteral("-?[0-9]*[.,]?[0-9]*"));
    edit->setValidator(new QRegularExpressionValidator(allowed, edit));
    connect(edit, &QLineEdit::textEdited, this,
            [this, key](const QString &text) { _set(key, _number(text)); });
    m_controls.insert(key, edit);
    return new LabelledField(definition.displayName, edit, this);
}

QWidget *CustomFieldsForm::listField(const CustomFieldDef &definition) {
    const QString key = definition.attributeKey;
    const QStringList allowed = definition.allowedValues;
    auto *box = new FormComboBox;
    box->addItems(allowed);
    box->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // A stored value that is not offered selects nothing but stays in the map.
    box->setCurrentIndex(int(allowed.indexOf(JsonValues::text(m_values.value(key)))));
    // activated answers only to the agent's choice, so the setCurrentIndex above does not
    // overwrite the stored value. The choices are captured by copy because the definition is only
    // a reference here.
    connect(box, &QComboBox::activated, this,
            [this, key, allowed](int index) { _set(key, allowed.value(index)); });
    m_controls.insert(key, box);
    auto *field = new LabelledField(definition.displayName, box, this);
    field->setLeadingIcon(_icon(definition.displayType));
    return field;
}

QWidget *CustomFieldsForm::checkboxField(const CustomFieldDef &definition) {
    const QString key = definition.attributeKey;
    auto *row = new QWidget(this);
    auto *title = new QLabel(definition.displayName, row);
    title->setTextFormat(Qt::PlainText);
    Theme::setFontRole(title, FontRole::BodyLarge);
    auto *toggle = new ToggleSwitch(row);
    toggle->setAccessibleName(definition.displayName);
    title->setBuddy(toggle);
    // Only the boolean true is on; the word "true" as text is not.
    const QJsonValue current = m_values.value(key);
    // Set before the connection below: toggled also fires for changes made in code, so the other
    // order would report a stored true as an edit while the form is still being built.
    toggle->setChecked(current.isBool() && current.toBool());
    // Toggled, not clicked: a screen reader's toggle action flips it without a click.
    connect(toggle, &ToggleSwitch::toggled, this, [this, key](bool on) { _set(key, on); });
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 4, 4, 4);
    layout->addWidget(title, 1);
    layout->addWidget(toggle);
    m_controls.insert(key, toggle);
    return row;
}

QWidget *CustomFieldsForm::dateField(const CustomFieldDef &definition) {
    const QString key = definition.attributeKey;
    auto *button = new QPushButton;
    button->setIcon(Icons::icon(_icon(definition.displayType), Theme::primary));
    button->setCursor(Qt::PointingHandCursor);
    showDate(button, m_values.value(key));
    // The value is not captured: pickDate reads the map at each press, so a second press starts
    // from the date picked last.
    connect(button, &QPushButton::clicked, this, [this, key, button] { pickDate(key, button); });
    m_controls.insert(key, button);
    return new LabelledField(definition.displayName, button, this);
}

// Empty text shows the prompt in the hint colour; anything else goes through DateFormat in the
// normal ink. The style is set anew each time because a picked date turns a hint into a value.
void CustomFieldsForm::showDate(QPushButton *button, const QJsonValue &value) {
    const QString text = JsonValues::text(value);
    button->setText(text.isEmpty() ? tr("Selecionar data") : DateFormat::display(text));
    button->setStyleSheet(dateButtonStyle(text.isEmpty()));
}

// The key is taken by value, since the coroutine suspends and a reference could dangle by the time
// it resumes.
QCoro::Task<> CustomFieldsForm::pickDate(QString key, QPushButton *button) {
    Navigator *navigator = ScreenNavigation::navigatorOf(this);
    if (!navigator)
        co_return;
    // The form can be destroyed while the picker is open. After the await, nothing of the form or
    // its button is touched until this guard has been checked; a cancelled picker leaves the value
    // as it was.
    QPointer self(this);
    const QDate start = _pickerStart(m_values.value(key), QDate::currentDate());
    auto pending = ChatWhenPicker::pickDate(navigator, start, firstDate, lastDate);
    const std::optional<QDate> picked = co_await pending;
    if (!self || !picked)
        co_return;
    // Stored as year-month-day, such as "2024-03-09", whatever the display format; _pickerStart
    // can read this form back.
    const QString text = picked->toString(Qt::ISODate);
    _set(key, text);
    showDate(button, text);
}

// The map is updated before the signal, so a listener calling values() sees the new entry. Setting
// an equal value is announced as well.
void CustomFieldsForm::_set(const QString &key, const QJsonValue &value) {
    m_values.insert(key, value);
    emit valuesChanged(m_values);
}

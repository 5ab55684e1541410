/*
 * Turns a filter request into groups of conditions and tests JSON objects against them. parse
 * checks each item and puts it into a group; matches then asks holds about one condition at a time
 * until the outcome is settled. Object values are reached only through the caller's Attribute
 * function, which the filter keeps, so whatever that function refers to must outlive the filter.
 */
#include "standin_filter.h"

#include <QJsonArray>

#include <algorithm>

static const QStringList operators{"equal_to",         "not_equal_to", "contains",
                                   "does_not_contain", "is_present",   "is_not_present"};

// Request values become text because Attribute answers in text. JSON numbers are doubles, so whole
// ones go through qint64: 3.0 gives "3", while 2.5 gives "2.5".
static QString textOf(const QJsonValue &value) {
    if (value.isDouble()) {
        const double number = value.toDouble();
        return number == double(qint64(number)) ? QString::number(qint64(number))
                                                : QString::number(number);
    }
    return value.toVariant().toString();
}

std::optional<StandinFilter> StandinFilter::parse(const QJsonObject &body,
                                                  const Attribute &attribute, QString *error) {
    StandinFilter filter;
    filter.m_attribute = attribute;
    filter.m_anyOf.append(QList<Condition>());
    const QJsonArray items = body.value("payload").toArray();
    for (const QJsonValue item : items) {
        Condition condition{
            item["attribute_key"].toString(), item["filter_operator"].toString(), {}};
        for (const QJsonValue value : item["values"].toArray())
            condition.values.append(textOf(value));
        // The empty object is only a probe: what counts is whether the key is known.
        if (!attribute({}, condition.key)) {
            *error = QStringLiteral("Invalid attribute key - %1").arg(condition.key);
            return std::nullopt;
        }
        if (!operators.contains(condition.op)) {
            *error = QStringLiteral("Invalid operator. The allowed operators for %1 are [%2].")
                         .arg(condition.key, operators.join(u','));
            return std::nullopt;
        }
        filter.m_anyOf.last().append(condition);
        const QString join = item["query_operator"].toString().toLower();
        // "A and B or C" becomes [[A, B], [C]]: "or" opens a new group, while "and" or no join
        // stays in the current one.
        if (join == u"or")
            filter.m_anyOf.append(QList<Condition>());
        else if (!join.isEmpty() && join != u"and") {
            *error = QStringLiteral("Invalid query operator %1").arg(join);
            return std::nullopt;
        }
    }
    // A trailing "or" leaves an empty last group. It must be refused, since all_of is true for an
    // empty chain and the filter would match every object.
    if (items.isEmpty() || filter.m_anyOf.last().isEmpty()) {
        *error = QStringLiteral("Invalid filter payload");
        return std::nullopt;
    }
    return filter;
}

bool StandinFilter::matches(const QJsonObject &object) const {
    return std::any_of(m_anyOf.begin(), m_anyOf.end(), [&](const QList<Condition> &chain) {
        return std::all_of(chain.begin(), chain.end(),
                           [&](const Condition &condition) { return holds(condition, object); });
    });
}

bool StandinFilter::holds(const Condition &condition, const QJsonObject &object) const {
    QStringList actual = m_attribute(object, condition.key).value_or(QStringList());
    actual.removeAll(QString());
    // True if one pair passes, so the negated operators need every pair to fail: values [a, b]
    // fail not_equal_to [b], and an object without values passes it.
    const auto anyValue = [&](auto test) {
        return std::any_of(actual.begin(), actual.end(), [&](const QString &have) {
            return std::any_of(condition.values.begin(), condition.values.end(),
                               [&](const QString &wanted) { return test(have, wanted); });
        });
    };
    const auto equal = [](const QString &have, const QString &wanted) { return have == wanted; };
    const auto contains = [](const QString &have, const QString &wanted) {
        return have.contains(wanted, Qt::CaseInsensitive);
    };
    if (condition.op == u"equal_to")
        return anyValue(equal);
    if (condition.op == u"not_equal_to")
        return !anyValue(equal);
    if (condition.op == u"contains")
        return anyValue(contains);
    if (condition.op == u"does_not_contain")
        return !anyValue(contains);
    if (condition.op == u"is_present")
        return !actual.isEmpty();
    // parse admits only the listed operators; a new one needs its own branch above or it ends up
    // here.
    return actual.isEmpty(); // is_not_present
}

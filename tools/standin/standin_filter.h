#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// The body of the filter endpoints: {"payload":[{attribute_key, filter_operator, values,
// query_operator}, …]}, where each item's query_operator ("and"/"or") joins it to the next.
// As in the SQL the server builds from it, "and" binds tighter than "or".
class StandinFilter {
public:
    // The values an object has for an attribute key, as text; nullopt for a key the
    // endpoint does not know.
    using Attribute =
        std::function<std::optional<QStringList>(const QJsonObject &object, const QString &key)>;

    // nullopt with an error text when the body has no conditions or uses an operator, a
    // join or an attribute (one `attribute` answers nullopt for) that the server refuses.
    static std::optional<StandinFilter> parse(const QJsonObject &body, const Attribute &attribute,
                                              QString *error);

    bool matches(const QJsonObject &object) const;

private:
    struct Condition {
        QString key;
        QString op;
        QStringList values;
    };
    bool holds(const Condition &condition, const QJsonObject &object) const;

    QList<QList<Condition>> m_anyOf; // groups joined by "or", each a chain joined by "and"
    Attribute m_attribute;
};

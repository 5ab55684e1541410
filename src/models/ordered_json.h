#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QJsonValue>
#include <QList>
#include <QStringView>

// Writes one JSON object as compact text with its keys in the order they were added.
// QJsonObject sorts its keys, but stored records and request bodies have a fixed key order.
class OrderedJson {
public:
    OrderedJson &add(QStringView key, const QJsonValue &value);
    // `json` is already-encoded JSON text (a nested ordered object or array).
    OrderedJson &addRaw(QStringView key, QByteArrayView json);
    QByteArray toJson() const;

    // A JSON array of already-encoded elements.
    static QByteArray array(const QList<QByteArray> &encodedElements);
    static QByteArray encode(const QJsonValue &value);
    static QByteArray encodeString(QStringView text);

private:
    QByteArray m_body;
};

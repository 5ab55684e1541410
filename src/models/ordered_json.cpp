/*
 * Builds a JSON object by appending encoded members to one byte buffer, which is what keeps their
 * order. The buffer holds only the members and their commas; toJson() adds the braces to a copy,
 * so more members can be added afterwards. Keys are not compared, so adding one twice writes it
 * twice.
 */
#include "ordered_json.h"

#include "json_values.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

OrderedJson &OrderedJson::add(QStringView key, const QJsonValue &value) {
    return addRaw(key, encode(value));
}

OrderedJson &OrderedJson::addRaw(QStringView key, QByteArrayView json) {
    // An empty buffer means this is the first member, which takes no comma before it.
    if (!m_body.isEmpty())
        m_body.append(',');
    m_body.append(encodeString(key));
    m_body.append(':');
    // Appended without any check, so malformed text here makes the whole object malformed.
    m_body.append(json);
    return *this;
}

QByteArray OrderedJson::toJson() const {
    return '{' + m_body + '}';
}

QByteArray OrderedJson::array(const QList<QByteArray> &encodedElements) {
    return '[' + encodedElements.join(',') + ']';
}

QByteArray OrderedJson::encode(const QJsonValue &value) {
    switch (value.type()) {
    case QJsonValue::String:
        return encodeString(value.toString());
    case QJsonValue::Double:
    case QJsonValue::Bool:
        // The text form of a number or boolean is already valid JSON; only strings need quotes and
        // escapes.
        return JsonValues::text(value).toUtf8();
    case QJsonValue::Array:
        return QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact);
    case QJsonValue::Object:
        // Keys of an object passed this way come out sorted; one whose order matters has to be
        // encoded separately and given to addRaw().
        return QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        break;
    }
    return QByteArrayLiteral("null");
}

QByteArray OrderedJson::encodeString(QStringView text) {
    QByteArray out;
    // Room for the two quotes; escapes and multi-byte characters may still make the buffer grow.
    out.reserve(text.size() + 2);
    out.append('"');
    qsizetype i = 0;
    while (i < text.size()) {
        const char16_t c = text[i].unicode();
        if (c >= 0x80) {
            // Whole non-ASCII runs at once, so surrogate pairs stay together in UTF-8.
            qsizetype end = i + 1;
            while (end < text.size() && text[end].unicode() >= 0x80)
                ++end;
            out.append(text.mid(i, end - i).toUtf8());
            i = end;
            continue;
        }
        switch (c) {
        case u'"':
            out.append("\\\"");
            break;
        case u'\\':
            out.append("\\\\");
            break;
        case u'\n':
            out.append("\\n");
            break;
        case u'\r':
            out.append("\\r");
            break;
        case u'\t':
            out.append("\\t");
            break;
        case u'\b':
            out.append("\\b");
            break;
        case u'\f':
            out.append("\\f");
            break;
        default:
            if (c < 0x20)
                out.append("\\u00").append(QByteArray::number(c, 16).rightJustified(2, '0'));
            else
                out.append(char(c));
        }
        ++i;
    }
    out.append('"');
    return out;
}

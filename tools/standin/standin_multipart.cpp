/*
 * Splits a multipart/form-data body into its parts. boundaryOf takes the boundary out of a
 * Content-Type, and parse walks the body from one delimiter to the next, handing each header block
 * to readHeaders and copying the bytes between the blank line and the next delimiter. The same
 * parameter reader serves the boundary and the field and file names. A list is returned only once
 * the closing delimiter is met, so a truncated body yields nullopt, not the parts found so far.
 */
#include "standin_multipart.h"

#include <QByteArrayView>

namespace StandinMultipart {
namespace {

// The parameters of a header value such as `form-data; name="a"; filename="b \"c\".png"`,
// keys lower-cased; quoted values lose their quotes and backslash escapes.
QList<std::pair<QByteArray, QByteArray>> parameters(QByteArrayView value) {
    QList<std::pair<QByteArray, QByteArray>> result;
    qsizetype at = value.indexOf(';');
    while (at >= 0 && at < value.size()) {
        ++at; // past ';'
        while (at < value.size() && (value[at] == ' ' || value[at] == '\t'))
            ++at;
        const qsizetype equals = value.indexOf('=', at);
        const qsizetype nextSemicolon = value.indexOf(';', at);
        // A piece without its own '=' is skipped: in `form-data; flag; name=x` the semicolon after
        // flag comes before the next '=', so at moves on to that semicolon.
        if (equals < 0 || (nextSemicolon >= 0 && nextSemicolon < equals)) {
            at = nextSemicolon;
            continue;
        }
        const QByteArray key = value.sliced(at, equals - at).trimmed().toByteArray().toLower();
        QByteArray text;
        at = equals + 1;
        if (at < value.size() && value[at] == '"') {
            for (++at; at < value.size() && value[at] != '"'; ++at) {
                if (value[at] == '\\' && at + 1 < value.size())
                    ++at;
                text += value[at];
            }
            // Searched for only after the closing quote, so a semicolon inside quotes, as in
            // "a;b.png", stays in the value.
            at = value.indexOf(';', at);
        } else {
            const qsizetype end = value.indexOf(';', at);
            text = value.sliced(at, (end < 0 ? value.size() : end) - at).trimmed().toByteArray();
            at = end;
        }
        result.append({key, text});
    }
    return result;
}

QByteArray parameter(QByteArrayView value, QByteArrayView key) {
    for (const auto &[name, text] : parameters(value)) {
        if (name == key)
            return text;
    }
    return {};
}

// Fills a part from its header block (lines separated by CRLF); false without a field name.
bool readHeaders(QByteArrayView block, MultipartPart *part) {
    for (const QByteArrayView line : block.toByteArray().split('\n')) {
        const QByteArrayView trimmed = line.trimmed();
        const qsizetype colon = trimmed.indexOf(':');
        if (colon <= 0)
            continue;
        const QByteArray name = trimmed.first(colon).trimmed().toByteArray().toLower();
        const QByteArrayView value = trimmed.sliced(colon + 1).trimmed();
        if (name == "content-type") {
            part->contentType = value.toByteArray();
        } else if (name == "content-disposition") {
            const auto found = parameters(value);
            for (const auto &[key, text] : found) {
                if (key == "name")
                    part->name = QString::fromUtf8(text);
                if (key == "filename") {
                    part->fileName = QString::fromUtf8(text);
                    // The parameter's presence decides, so an empty filename still marks a file.
                    part->isFile = true;
                }
            }
        }
    }
    return !part->name.isEmpty();
}

} // namespace

QByteArray boundaryOf(const QByteArray &contentType) {
    const qsizetype semicolon = contentType.indexOf(';');
    const QByteArray type = contentType.left(semicolon).trimmed().toLower();
    if (type != "multipart/form-data")
        return {};
    return parameter(contentType, "boundary");
}

std::optional<QList<MultipartPart>> parse(const QByteArray &body, const QByteArray &boundary) {
    if (boundary.isEmpty())
        return std::nullopt;
    const QByteArray delimiter = "--" + boundary;
    // The first delimiter may follow a preamble; every later one starts a line.
    qsizetype at = body.startsWith(delimiter) ? 0 : body.indexOf("\r\n" + delimiter);
    if (at < 0)
        return std::nullopt;
    // Moves past the boundary; the extra 2 is the CRLF matched in front of a delimiter that
    // follows a preamble.
    at += body.startsWith(delimiter) ? delimiter.size() : 2 + delimiter.size();

    QList<MultipartPart> parts;
    // The CRLF before a delimiter belongs to the delimiter: for content "hi" followed by CRLF and
    // the delimiter, contentEnd - contentStart is 2.
    const QByteArray nextDelimiter = "\r\n" + delimiter;
    while (true) {
        if (body.mid(at, 2) == "--")
            return parts; // the closing delimiter
        const qsizetype lineEnd = body.indexOf("\r\n", at);
        const qsizetype headersEnd = body.indexOf("\r\n\r\n", at);
        if (lineEnd < 0 || headersEnd < 0)
            return std::nullopt;
        // Headers start on the line after the delimiter (anything before its line end is
        // padding); a part without headers has its blank line right there.
        const qsizetype contentStart = headersEnd + 4;
        const qsizetype contentEnd = body.indexOf(nextDelimiter, contentStart);
        if (contentEnd < 0)
            return std::nullopt;
        MultipartPart part;
        // When the blank line directly follows the delimiter, headersEnd equals lineEnd and the
        // slice length would be -2, hence the empty view.
        const QByteArrayView headers =
            headersEnd == lineEnd
                ? QByteArrayView()
                : QByteArrayView(body).sliced(lineEnd + 2, headersEnd - lineEnd - 2);
        // A part without a field name is left out, and the walk continues after it.
        if (readHeaders(headers, &part)) {
            part.body = body.mid(contentStart, contentEnd - contentStart);
            parts.append(part);
        }
        at = contentEnd + nextDelimiter.size();
    }
}

} // namespace StandinMultipart

#include "standin_data.h"
#include "standin_media.h"
#include "standin_router.h"
#include "standin_routes.h"

#include <optional>

namespace {

struct ByteRange {
    qsizetype first = 0;
    qsizetype last = 0; // inclusive
};

// One range of a "Range: bytes=a-b | a- | -n" header against a file of `size` bytes.
// nullopt when the header is absent, not about bytes, malformed or asks for several ranges:
// a server may ignore such a header and send the whole file. An unsatisfiable range comes
// back with first > last.
std::optional<ByteRange> rangeOf(const QByteArray &header, qsizetype size) {
    const QByteArray text = header.trimmed();
    if (!text.startsWith("bytes=") || text.contains(','))
        return std::nullopt;
    const QByteArray value = text.mid(6).trimmed();
    const qsizetype dash = value.indexOf('-');
    if (dash < 0)
        return std::nullopt;
    const QByteArray from = value.left(dash).trimmed();
    const QByteArray to = value.mid(dash + 1).trimmed();
    bool fromOk = false;
    bool toOk = false;
    const qint64 start = from.toLongLong(&fromOk);
    const qint64 end = to.toLongLong(&toOk);
    if (from.isEmpty()) { // the last `end` bytes
        if (!toOk || end < 0)
            return std::nullopt;
        return end == 0 ? ByteRange{1, 0} : ByteRange{qMax<qsizetype>(0, size - end), size - 1};
    }
    if (!fromOk || start < 0 || (!to.isEmpty() && (!toOk || end < start)))
        return std::nullopt;
    if (start >= size)
        return ByteRange{1, 0};
    return ByteRange{qsizetype(start), to.isEmpty() ? size - 1 : qMin<qsizetype>(end, size - 1)};
}

// A file answered whole or in the part asked for, as storage services answer media players
// that seek (GStreamer will not stream from a server without ranges).
StandinReply mediaReply(const QByteArray &bytes, const QByteArray &contentType,
                        const QByteArray &rangeHeader) {
    const QByteArray size = QByteArray::number(bytes.size());
    const std::optional<ByteRange> range = rangeOf(rangeHeader, bytes.size());
    if (!range)
        return {200, bytes, contentType, {{"Accept-Ranges", "bytes"}}};
    if (range->first > range->last)
        return {416,
                {},
                contentType,
                {{"Accept-Ranges", "bytes"}, {"Content-Range", "bytes */" + size}}};
    const QByteArray contentRange = "bytes " + QByteArray::number(range->first) + '-' +
                                    QByteArray::number(range->last) + '/' + size;
    return {206,
            bytes.mid(range->first, range->last - range->first + 1),
            contentType,
            {{"Accept-Ranges", "bytes"}, {"Content-Range", contentRange}}};
}

} // namespace

void addMediaRoutes(StandinRouter &router) {
    // Public like the real server's storage addresses: the client sends no token for media.
    router.add(
        "GET", "/media/<name>",
        [](StandinCall &call) {
            const QString fileName = call.args.at(0);
            const QByteArray range = call.request.header("range");
            const auto upload = call.data.uploads.constFind(fileName);
            if (upload != call.data.uploads.cend())
                return mediaReply(*upload, StandinMedia::uploadContentType(fileName, *upload),
                                  range);
            const QByteArray bytes = StandinMedia::bytes(fileName);
            if (bytes.isEmpty())
                return StandinReply::notFound();
            return mediaReply(bytes, StandinMedia::contentType(fileName), range);
        },
        StandinRouter::Access::Public);
    // Active Storage's address of a file: no token, and a redirect to wherever the file is kept.
    router.add(
        "GET", "/rails/active_storage/blobs/redirect/<name>/<name>",
        [](StandinCall &call) {
            const QString storage =
                call.data.storageOrigin.isEmpty() ? call.data.mediaOrigin : call.data.storageOrigin;
            StandinReply reply = StandinReply::empty(302);
            reply.headers.append(
                {"Location", (storage + QStringLiteral("/media/") + call.args.at(1)).toUtf8()});
            return reply;
        },
        StandinRouter::Access::Public);
}

#include "attachment.h"

#include "json_values.h"

#include <QUrl>

namespace {

// Storage addresses end with the file's own name, percent-encoded.
QString nameOf(const QString &url, const QString &extension) {
    const QString name = QUrl(url).fileName(QUrl::FullyDecoded);
    if (!name.isEmpty())
        return name;
    return extension.isEmpty() ? QStringLiteral("arquivo") : QStringLiteral("arquivo.") + extension;
}

} // namespace

Attachment Attachment::fromJson(const QJsonObject &json) {
    Attachment attachment;
    attachment.fileKind =
        JsonValues::textOr(json.value(QLatin1String("file_type")), QStringLiteral("file"));
    const QJsonValue dataUrl = json.value(QLatin1String("data_url"));
    const QJsonValue thumbUrl = json.value(QLatin1String("thumb_url"));
    if (!dataUrl.isNull() && !dataUrl.isUndefined())
        attachment.url = JsonValues::text(dataUrl);
    else
        attachment.url = JsonValues::textOr(thumbUrl, QString());
    attachment.fileName =
        nameOf(attachment.url, JsonValues::textOr(json.value(QLatin1String("extension")), {}));
    attachment.fileSize =
        qMax<qint64>(0, JsonValues::integer(json.value(QLatin1String("file_size"))).value_or(0));
    const qint64 width = JsonValues::integer(json.value(QLatin1String("width"))).value_or(0);
    const qint64 height = JsonValues::integer(json.value(QLatin1String("height"))).value_or(0);
    // A size only counts when both sides are plausible: a zero or a wild value would give a
    // sliver or a wall of a box.
    constexpr qint64 maxSide = 100'000;
    if (width > 0 && height > 0 && width <= maxSide && height <= maxSide)
        attachment.pictureSize = QSize(int(width), int(height));
    return attachment;
}

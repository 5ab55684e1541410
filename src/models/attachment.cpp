#include "attachment.h"

#include "json_values.h"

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
    return attachment;
}

#pragma once

#include <QJsonObject>
#include <QString>

// One file attached to a timeline message.
struct Attachment {
    QString fileKind = QStringLiteral("file");
    QString url;

    bool isAudio() const { return fileKind == QLatin1String("audio"); }
    bool isImage() const { return fileKind == QLatin1String("image"); }

    // Never fails: missing, null or mistyped values fall back to the defaults.
    static Attachment fromJson(const QJsonObject &json);

    friend bool operator==(const Attachment &, const Attachment &) = default;
};

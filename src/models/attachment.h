#pragma once

#include <QJsonObject>
#include <QSize>
#include <QString>

// One file attached to a timeline message.
struct Attachment {
    QString fileKind = QStringLiteral("file");
    QString url;
    // The name the file is shown and saved under: the last part of its address, decoded, or
    // "arquivo" with the server's extension when the address has none. Not yet safe as a name
    // on disk.
    QString fileName;
    qint64 fileSize = 0; // bytes; 0 when unknown
    // The picture's size as the server measured it; empty when unknown.
    QSize pictureSize;

    bool isAudio() const { return fileKind == QLatin1String("audio"); }
    bool isImage() const { return fileKind == QLatin1String("image"); }

    // Never fails: missing, null or mistyped values fall back to the defaults.
    static Attachment fromJson(const QJsonObject &json);

    friend bool operator==(const Attachment &, const Attachment &) = default;
};

Q_DECLARE_TYPEINFO(Attachment, Q_RELOCATABLE_TYPE);

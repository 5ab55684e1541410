#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// One part of a multipart/form-data body.
struct MultipartPart {
    QString name;     // the form field, e.g. "attachments[]"
    QString fileName; // set for file parts
    bool isFile = false;
    QByteArray contentType;
    QByteArray body;
};

namespace StandinMultipart {

// The boundary named by a multipart/form-data Content-Type, unquoted; empty for any other
// type.
QByteArray boundaryOf(const QByteArray &contentType);

// The parts of a body, in order; nullopt when the body is not a complete form with this
// boundary.
std::optional<QList<MultipartPart>> parse(const QByteArray &body, const QByteArray &boundary);

} // namespace StandinMultipart

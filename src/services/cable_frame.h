#pragma once

#include "cable_event.h"

#include <QJsonObject>
#include <QString>

// What one text frame received on the live connection says. Decoding never fails: a frame
// that is not JSON, has an unknown type or a malformed message reads as Ignored.
struct CableFrame {
    enum class Kind { Ignored, Confirmed, Rejected, Event };

    Kind kind = Kind::Ignored;
    CableEvent event; // set for Kind::Event only
    // The subscription the frame is for, as the server echoed it; empty when it names none.
    QString identifier;

    static CableFrame decode(const QString &frame);
    // One stream carries the events of every account of the agent; an event without an
    // account id belongs to all of them.
    static bool belongsTo(const QJsonObject &data, qint64 accountId);

private:
    static CableFrame decodeObject(const QJsonObject &object);
};

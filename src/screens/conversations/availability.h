#pragma once

#include <QColor>
#include <QList>
#include <QString>

// The agent's availability in an account: the values the server knows, in the order the
// agent is offered them, with what each looks like on screen.
namespace Availability {

struct Option {
    QString value;
    QString label;
    QColor dot;
};

// online, busy, offline.
QList<Option> options();
// "Status" for a value the table does not know, so a new server value never shows as blank.
QString labelFor(const QString &value);
// Muted grey for a value the table does not know.
QColor dotFor(const QString &value);

} // namespace Availability

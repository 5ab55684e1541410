/*
 * Rewrites text that is wholly an ISO date, with or without a time, and returns other text
 * unchanged.
 */
#include "date_format.h"

#include <QDate>
#include <QRegularExpression>

namespace DateFormat {

QString display(const QString &text) {
    static const QRegularExpression iso(QStringLiteral(
        "^(\\d{4})-(\\d{2})-(\\d{2})(T\\d{2}:\\d{2}(:\\d{2}(\\.\\d+)?)?(Z|[+-]\\d{2}:?"
        "\\d{2})?)?$"));
    const QRegularExpressionMatch match = iso.match(text.trimmed());
    if (!match.hasMatch())
        return text;
    const QDate date(match.captured(1).toInt(), match.captured(2).toInt(),
                     match.captured(3).toInt());
    // "2021-02-30" fits the pattern but is no real day, so it comes back as given.
    return date.isValid() ? date.toString(QStringLiteral("dd/MM/yyyy")) : text;
}

} // namespace DateFormat

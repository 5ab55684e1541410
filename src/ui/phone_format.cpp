/*
 * Reduces typed phone text to a plus sign and its digits, and groups Brazilian numbers for reading
 * by matching that reduced form.
 */
#include "phone_format.h"

#include "models/text_match.h"

#include <QRegularExpression>

namespace PhoneFormat {

QString plain(const QString &typed) {
    static const QRegularExpression written(QStringLiteral("^\\+[0-9 ().-]+$"));
    const QString text = typed.trimmed();
    if (!written.match(text).hasMatch())
        return text;
    return QStringLiteral("+") + TextMatch::digitsOf(text);
}

QString display(const QString &phone) {
    const QString number = plain(phone);
    // The area code (two digits) and eight digits, nine for a mobile.
    static const QRegularExpression brazil(QStringLiteral("^\\+55(\\d{2})(\\d{4,5})(\\d{4})$"));
    // The last group takes exactly four digits, so the middle one absorbs a mobile's extra digit:
    // +5515987678959 splits into 15, 98767 and 8959.
    const QRegularExpressionMatch match = brazil.match(number);
    if (!match.hasMatch())
        return phone;
    return QStringLiteral("+55 %1 %2-%3")
        .arg(match.captured(1), match.captured(2), match.captured(3));
}

} // namespace PhoneFormat

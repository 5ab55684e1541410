/*
 * Checks typed values against anchored patterns, each built once on first use.
 */
#include "server_rules.h"

#include <QRegularExpression>

namespace ServerRules {

bool isLabelTitle(const QString &title) {
    // `\z` is used because `$` would also accept a trailing newline.
    static const QRegularExpression rule(QStringLiteral("^[\\p{L}\\p{N}]+[\\p{L}\\p{N}_-]+\\z"));
    return rule.match(title).hasMatch();
}

bool isPhoneNumber(const QString &phone) {
    static const QRegularExpression rule(QStringLiteral("^\\+[1-9]\\d{1,14}\\z"));
    return rule.match(phone).hasMatch();
}

} // namespace ServerRules

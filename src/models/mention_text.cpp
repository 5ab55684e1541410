/*
 * Converts between a note's stored mention links and the "@name" form people read. `link` writes
 * what the shared pattern matches, and `split` cuts content at each match. `readable` joins those
 * pieces again, putting `shown` in place of each mention.
 */
#include "mention_text.h"

#include <QRegularExpression>
#include <QUrl>

namespace MentionText {

namespace {

// `split` reads the four groups by number, so their order matters. At most 18 digits keep the id
// within qint64.
const QRegularExpression &pattern() {
    // The label, then the kind, the id and the (encoded) name in the address.
    static const QRegularExpression expression(
        QStringLiteral(R"(\[@([^\[\]\n]*)\]\(mention://(user|team)/(\d{1,18})/([^()\s]*)\))"));
    return expression;
}

QString labelOf(QString name) {
    name.remove(QLatin1Char('['));
    name.remove(QLatin1Char(']'));
    return name.simplified();
}

} // namespace

QString link(const Mention &mention) {
    const QString kind =
        mention.kind == Mention::Kind::Team ? QStringLiteral("team") : QStringLiteral("user");
    // One `arg` call fills all four places in a single pass, so a "%20" in the encoded name is not
    // mistaken for a place marker.
    return QStringLiteral("[@%1](mention://%2/%3/%4)")
        .arg(labelOf(mention.name), kind, QString::number(mention.id),
             QString::fromLatin1(QUrl::toPercentEncoding(mention.name)));
}

QList<Piece> split(const QString &content) {
    QList<Piece> pieces;
    qsizetype position = 0;
    auto matches = pattern().globalMatch(content);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        // Adjacent mentions, or one at the very start, leave no empty plain piece.
        if (match.capturedStart() > position)
            pieces.append({content.mid(position, match.capturedStart() - position), {}});
        Mention mention;
        mention.kind = match.captured(2) == u"team" ? Mention::Kind::Team : Mention::Kind::User;
        mention.id = match.captured(3).toLongLong();
        mention.name = match.captured(1).trimmed();
        // A name such as "[]" leaves an empty label, so it is recovered from the address: "%5B%5D"
        // gives "[]".
        if (mention.name.isEmpty())
            mention.name = QUrl::fromPercentEncoding(match.captured(4).toUtf8());
        pieces.append({match.captured(), mention});
        position = match.capturedEnd();
    }
    if (position < content.size())
        pieces.append({content.mid(position), {}});
    return pieces;
}

QString shown(const Mention &mention) {
    return QLatin1Char('@') + mention.name;
}

QString readable(const QString &content) {
    if (!content.contains(QLatin1String("](mention://")))
        return content;
    QString text;
    for (const Piece &piece : split(content))
        text += piece.mention ? shown(*piece.mention) : piece.text;
    return text;
}

} // namespace MentionText

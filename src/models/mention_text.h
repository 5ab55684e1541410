#pragma once

#include <QList>
#include <QString>

#include <optional>

// Mentions of colleagues in private notes, in the form the server reads and notifies from:
// "[@Ana Diaz](mention://user/7/Ana%20Diaz)" (a team: "mention://team/2/..."). People read
// them as "@Ana Diaz".
namespace MentionText {

struct Mention {
    enum class Kind { User, Team };
    Kind kind = Kind::User;
    qint64 id = 0;
    QString name;
    bool operator==(const Mention &) const = default;
};

// A stretch of a text: plain, or one mention.
struct Piece {
    QString text; // the plain text, or the mention as written in the content
    std::optional<Mention> mention;
};

// The content for one mention. The name is percent-encoded in the address, as the web
// dashboard writes it; in the label, brackets and line breaks (which would end it) are left out.
QString link(const Mention &mention);
// The text cut at its mentions, in order; a text without any is one plain piece (none if empty).
QList<Piece> split(const QString &content);
// The text as people read it: each mention as "@" and its name.
QString readable(const QString &content);
// "@" and the name, as a mention is shown.
QString shown(const Mention &mention);

} // namespace MentionText

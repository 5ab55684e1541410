#pragma once

#include "models/mention_text.h"

#include <QString>

class QPlainTextEdit;
class QTextCursor;
class QTextDocument;

// Mentions inside the composer's text: the agent sees "@Ana Diaz" on a tint, the document
// keeps the server's link on those characters, and the content sent carries the link while the
// name is still as inserted. An edited name is plain text again.
namespace MentionFormat {

// Replaces the cursor's selection with the mention and a blank after it; typing goes on in the
// plain style.
void insert(QTextCursor &cursor, const MentionText::Mention &mention);
// The field's text with its intact mentions as links (`asLinks`), or as their plain names (a
// reply to a customer, where a link would be shown as it is).
QString content(const QTextDocument *document, bool asLinks);
// Fills the field with a content, its links shown as mentions, the cursor at the end.
void setContent(QPlainTextEdit *field, const QString &content);

} // namespace MentionFormat

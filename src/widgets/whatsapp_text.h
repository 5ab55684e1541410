#pragma once

#include <QColor>
#include <QList>
#include <QRegularExpression>
#include <QString>
#include <QTextCharFormat>

// One piece of a message text with its look. A plain run has an empty format and takes the
// paragraph's base style; a styled run is the base style with exactly one property changed.
struct TextRun {
    QString text;
    QTextCharFormat format;

    bool isPlain() const { return format.properties().isEmpty(); }
};

// Message text with the inline markers WhatsApp users type: *bold*, _italic_, ~strike~ and
// `monospace`. The markers are not shown and do not nest.
class WhatsAppText {
public:
    static constexpr qreal defaultFontSize = 14.5;
    static constexpr qreal lineHeight = 1.3;

    WhatsAppText(QString text, QColor color, qreal fontSize = defaultFontSize);

    const QString &text() const { return m_text; }
    // Colour and size of every run; the runs of _parse() change one property of it.
    QTextCharFormat baseStyle() const;
    QList<TextRun> runs() const { return _parse(m_text, baseStyle()); }

    // The text as read, without its markers: for one-line previews and what screen readers say.
    static QString plain(const QString &text);

    // Compiled once for the whole process: one alternative per marker, each the marker, one or
    // more characters that are neither that marker nor a line feed, and the marker again.
    static const QRegularExpression &_token();
    static QList<TextRun> _parse(const QString &text, const QTextCharFormat &baseStyle);

private:
    QString m_text;
    QColor m_color;
    qreal m_fontSize;
};

#include "label_colour.h"

#include "theme.h"

#include <QRegularExpression>

namespace LabelColour {

QColor parse(const QString &text) {
    // Read literally, "#abc" would become 0xffabc: a value whose alpha byte is zero, so the
    // label would vanish. The short form is expanded to the six digits it abbreviates.
    static const QRegularExpression shortForm(QStringLiteral("^#([0-9a-fA-F]{3})$"));
    QString source = text;
    if (const QRegularExpressionMatch match = shortForm.match(text); match.hasMatch()) {
        const QString digits = match.captured(1);
        source = QStringLiteral("#");
        for (const QChar digit : digits)
            source += QString(2, digit);
    }

    const qsizetype hash = source.indexOf(u'#');
    if (hash >= 0)
        source.replace(hash, 1, QStringLiteral("0xff"));

    bool ok = false;
    quint64 value = 0;
    if (source.startsWith(QLatin1String("0x")))
        value = source.mid(2).toULongLong(&ok, 16);
    else
        value = quint64(source.toLongLong(&ok, 10));
    if (!ok)
        return Theme::primary;
    return QColor::fromRgba(QRgb(quint32(value & 0xFFFFFFFFu)));
}

} // namespace LabelColour

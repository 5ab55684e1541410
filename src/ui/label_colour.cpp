#include "label_colour.h"

#include "theme.h"

#include <QRegularExpression>

#include <cmath>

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

namespace {

double luminance(const QColor &colour) {
    const auto channel = [](double value) {
        return value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
    };
    const QColor rgb = colour.toRgb();
    return 0.2126 * channel(rgb.redF()) + 0.7152 * channel(rgb.greenF()) +
           0.0722 * channel(rgb.blueF());
}

} // namespace

double contrast(const QColor &a, const QColor &b) {
    const double first = luminance(a);
    const double second = luminance(b);
    return (std::max(first, second) + 0.05) / (std::min(first, second) + 0.05);
}

QColor textOn(const QColor &background) {
    const QColor black(Qt::black);
    const QColor white(Qt::white);
    return contrast(background, black) >= contrast(background, white) ? black : white;
}

Chip chip(const QString &colourText) {
    if (colourText.trimmed().isEmpty())
        return {Theme::softLavender, Theme::deepPrimary};
    const QColor colour = parse(colourText.trimmed());
    // A see-through colour is read as it shows, over the white of the lists and panels.
    const double alpha = colour.alphaF();
    const auto over = [alpha](double channel) { return channel * alpha + 1.0 * (1.0 - alpha); };
    const QColor opaque = QColor::fromRgbF(float(over(colour.redF())), float(over(colour.greenF())),
                                           float(over(colour.blueF())));
    return {opaque, textOn(opaque)};
}

} // namespace LabelColour

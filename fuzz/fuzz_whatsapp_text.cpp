// The inline marker parser of message texts. Every character of the text must come back in
// exactly one run, with each styled run's markers around it.
#include "widgets/whatsapp_text.h"

#include <QFont>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

QChar markerOf(const QTextCharFormat &format) {
    if (format.fontWeight() == QFont::Bold)
        return u'*';
    if (format.fontItalic())
        return u'_';
    if (format.fontStrikeOut())
        return u'~';
    return u'`';
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const QTextCharFormat base = WhatsAppText(QString(), QColor(Qt::black)).baseStyle();
    QString rebuilt;
    for (const TextRun &run : WhatsAppText::_parse(text, base)) {
        if (run.text.isEmpty())
            std::abort();
        if (run.isPlain()) {
            rebuilt += run.text;
            continue;
        }
        const QChar marker = markerOf(run.format);
        if (run.text.contains(marker) || run.text.contains(u'\n'))
            std::abort();
        rebuilt += marker + run.text + marker;
    }
    if (rebuilt != text)
        std::abort();
    return 0;
}

// File names as a server gives them, shown and saved: whatever comes in, what goes to the disk
// is one plain name within the limits, and the same name again when made safe twice.
#include "services/download_name.h"
#include "services/untrusted_file.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

bool plain(const QString &name) {
    if (name.isEmpty() || name.size() > 120 || name.toUtf8().size() > 200 || !name.isValidUtf16() ||
        name.front() == u'.' || name.back() == u'.' || name.back().isSpace())
        return false;
    for (const QChar c : name) {
        if (c.category() == QChar::Other_Control || QStringView(u"/\\<>:\"|?*").contains(c) ||
            (c.category() == QChar::Other_Format && c != QChar(0x200D)))
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QString name = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const UntrustedFile file(name);
    if (!plain(file.name()))
        std::abort();
    const UntrustedFile again(file.name());
    if (again.name() != file.name() || again.runs() != file.runs())
        std::abort();
    return 0;
}

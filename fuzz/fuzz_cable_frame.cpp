// One text frame received on the live connection.
#include "services/cable_frame.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QString frame = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const CableFrame decoded = CableFrame::decode(frame);
    // An event must carry a name and any other kind must not; a breach of either aborts, which the
    // fuzzer records as a crash.
    if (decoded.kind != CableFrame::Kind::Event) {
        if (!decoded.event.name.isEmpty())
            std::abort();
        return 0;
    }
    if (decoded.event.name.isEmpty())
        std::abort();
    CableFrame::belongsTo(decoded.event.data, 1);
    // This is 2^53 + 1, the first whole number a double cannot hold exactly.
    CableFrame::belongsTo(decoded.event.data, Q_INT64_C(9007199254740993));
    return 0;
}

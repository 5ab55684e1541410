// Reply bodies of the REST client. The first byte picks the operation whose reply is decoded,
// the second the declared content type; the rest is the body. A reply of the wrong shape must
// end in FormatError, never in anything else.
#include "models/app_error.h"
#include "services/chatwoot_api.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace {

// Reaches the decoding steps the client runs on every reply.
struct ReplyDecoder : ChatwootApi {
    using ChatwootApi::contactOf;
    using ChatwootApi::conversationsPageOf;
    using ChatwootApi::customFieldsOf;
    using ChatwootApi::decode;
    using ChatwootApi::payloadOf;
    using ChatwootApi::profileOf;
};

void decodeAs(uint8_t shape, const QJsonValue &reply) {
    switch (shape % 4) {
    case 0: {
        const ConversationsPage page = ReplyDecoder::conversationsPageOf(reply);
        page.mine();
        page.unassigned();
        page.all();
        break;
    }
    case 1:
        ReplyDecoder::payloadOf(reply);
        ReplyDecoder::contactOf(reply);
        break;
    case 2:
        ReplyDecoder::customFieldsOf(reply);
        break;
    default:
        ReplyDecoder::profileOf(reply);
        break;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 2)
        return 0;
    static const std::array<QByteArray, 4> contentTypes = {
        QByteArray("application/json"), QByteArray("application/json; charset=utf-8"),
        QByteArray("application/json; charset=ISO-8859-1"),
        QByteArray("text/plain; charset=\"UTF-16\"")};
    HttpResult result;
    result.status = 200;
    result.contentType = contentTypes[data[1] % contentTypes.size()];
    result.body = QByteArray(reinterpret_cast<const char *>(data + 2), qsizetype(size - 2));
    try {
        decodeAs(data[0], ReplyDecoder::decode(result));
    } catch (const FormatError &) {
    }
    return 0;
}

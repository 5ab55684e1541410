// Message objects as the server sends them, in a list reply or an event payload.
#include "models/chat_message.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QJsonDocument document = QJsonDocument::fromJson(
        QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size)));
    if (document.isObject()) {
        ChatMessage::fromJson(document.object());
        return 0;
    }
    for (const QJsonValue &element : document.array())
        ChatMessage::fromJson(element.toObject());
    return 0;
}

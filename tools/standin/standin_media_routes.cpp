#include "standin_media.h"
#include "standin_router.h"
#include "standin_routes.h"

void addMediaRoutes(StandinRouter &router) {
    // Public like the real server's storage addresses: the client sends no token for media.
    router.add(
        "GET", "/media/<name>",
        [](StandinCall &call) {
            const QString fileName = call.args.at(0);
            const QByteArray bytes = StandinMedia::bytes(fileName);
            if (bytes.isEmpty())
                return StandinReply::notFound();
            return StandinReply{200, bytes, StandinMedia::contentType(fileName), {}};
        },
        StandinRouter::Access::Public);
}

#include "standin_data.h"
#include "standin_router.h"
#include "standin_routes.h"

void addProfileRoutes(StandinRouter &router) {
    router.add("GET", "/api/v1/profile", [](StandinCall &call) {
        QJsonObject profile = call.data.profile;
        profile["access_token"] = call.token; // the real server shows the token it accepted
        return StandinReply::json(profile);
    });
}

#pragma once

class StandinRouter;

// The route table, one function per resource group, each in its own file.
void addProfileRoutes(StandinRouter &router); // standin_profile_routes.cpp
void addMediaRoutes(StandinRouter &router);   // standin_media_routes.cpp

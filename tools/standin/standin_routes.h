#pragma once

class StandinRouter;

// The route table, one function per resource group, each in its own file.
void addProfileRoutes(StandinRouter &router);            // standin_profile_routes.cpp
void addMediaRoutes(StandinRouter &router);              // standin_media_routes.cpp
void addConversationRoutes(StandinRouter &router);       // standin_conversation_routes.cpp
void addConversationActionRoutes(StandinRouter &router); // standin_conversation_action_routes.cpp
void addMessageRoutes(StandinRouter &router);            // standin_message_routes.cpp
void addContactRoutes(StandinRouter &router);            // standin_contact_routes.cpp
void addDirectoryRoutes(StandinRouter &router);          // standin_directory_routes.cpp
void addLabelRoutes(StandinRouter &router);              // standin_label_routes.cpp
void addCannedRoutes(StandinRouter &router);             // standin_canned_routes.cpp
void addNotificationRoutes(StandinRouter &router);       // standin_notification_routes.cpp
void addTypingRoutes(StandinRouter &router);             // standin_typing_routes.cpp
void addSearchRoutes(StandinRouter &router);             // standin_search_routes.cpp

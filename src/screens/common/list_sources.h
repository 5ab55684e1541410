#pragma once

#include "ui/page_loader.h"

#include <QString>

#include <optional>

class ChatwootApi;

// The server's paged lists as sources of a PageLoader. Each reads through the client it is
// given for as long as that client lives; once it is gone, a page fails as cancelled.
namespace ListSources {

PageLoader::Fetch conversations(ChatwootApi *api, QString assigneeType, QString status,
                                QString label = {}, std::optional<qint64> teamId = {});
PageLoader::Fetch conversationsByAgent(ChatwootApi *api, qint64 agentId);
PageLoader::Fetch contacts(ChatwootApi *api);
PageLoader::Fetch contactSearch(ChatwootApi *api, QString text);
PageLoader::Fetch contactsByLabel(ChatwootApi *api, QString label);

} // namespace ListSources

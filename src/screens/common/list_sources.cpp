/*
 * Builds the functions through which a PageLoader fetches one numbered page at a time. Each
 * returned function keeps a guarded pointer to the client and its own copy of the filters, checks
 * the client on every call, and passes the pending reply to rowsPage() or conversationsPage(),
 * which wait for it and fill a Page.
 */
#include "list_sources.h"

#include "services/api_errors.h"
#include "services/chatwoot_api.h"

#include <QPointer>

namespace {

// A page of a list whose replies carry rows only.
QCoro::Task<PageLoader::Page> rowsPage(QCoro::Task<QList<QJsonObject>> pending, int perPage) {
    PageLoader::Page page;
    page.rows = co_await pending;
    // A reply that reaches the page size counts as full: with perPage 10, ten rows are full and
    // nine are not.
    page.full = page.rows.size() >= perPage;
    co_return page;
}

// Unlike rowsPage(), this also keeps the meta that came with the rows.
QCoro::Task<PageLoader::Page> conversationsPage(QCoro::Task<ConversationsPage> pending) {
    const ConversationsPage reply = co_await pending;
    PageLoader::Page page;
    page.rows = reply.list;
    page.meta = reply.meta;
    page.full = page.rows.size() >= ChatwootApi::conversationsPerPage;
    co_return page;
}

// The client a source reads through, or RequestCancelled once it is gone (a screen's own
// client goes with the screen; an account switch replaces the screen's client).
ChatwootApi &liveClient(const QPointer<ChatwootApi> &api) {
    if (!api)
        throw RequestCancelled();
    return *api;
}

} // namespace

namespace ListSources {

PageLoader::Fetch conversations(ChatwootApi *api, QString assigneeType, QString status,
                                QString label, std::optional<qint64> teamId) {
    // This is a plain lambda, not a coroutine, so a client that is gone makes the call itself
    // throw, before there is a task to await.
    return [api = QPointer(api), assigneeType, status, label, teamId](int page) {
        return conversationsPage(
            liveClient(api).conversations(assigneeType, status, label, teamId, page));
    };
}

PageLoader::Fetch conversationsByAgent(ChatwootApi *api, qint64 agentId) {
    return [api = QPointer(api), agentId](int page) {
        return rowsPage(liveClient(api).conversationsByAgent(agentId, page),
                        ChatwootApi::conversationsPerPage);
    };
}

PageLoader::Fetch contacts(ChatwootApi *api) {
    return [api = QPointer(api)](int page) {
        return rowsPage(liveClient(api).listContacts(page), ChatwootApi::contactsPerPage);
    };
}

PageLoader::Fetch contactSearch(ChatwootApi *api, QString text) {
    return [api = QPointer(api), text](int page) {
        return rowsPage(liveClient(api).searchContacts(text, page), ChatwootApi::contactsPerPage);
    };
}

PageLoader::Fetch contactsByLabel(ChatwootApi *api, QString label) {
    return [api = QPointer(api), label](int page) {
        return rowsPage(liveClient(api).filterContactsByLabel(label, page),
                        ChatwootApi::contactsPerPage);
    };
}

} // namespace ListSources

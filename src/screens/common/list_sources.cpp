/*
 * Builds the functions that fetch one page of a list by its number, each turning a client request
 * into rows plus a flag saying whether another page may follow. Contact lists get that flag by
 * comparing the row count with a fixed page size. Conversation lists ask a ConversationPaging,
 * which a source creates once and shares between its pages. The client is checked at the start of
 * every fetch, before a request is made.
 */
#include "list_sources.h"

#include "conversation_paging.h"

#include "services/api_errors.h"
#include "services/chatwoot_api.h"

#include <QPointer>

#include <memory>

namespace {

// A page of a list whose replies carry rows only.
QCoro::Task<PageLoader::Page> rowsPage(QCoro::Task<QList<QJsonObject>> pending, int perPage) {
    PageLoader::Page page;
    page.rows = co_await pending;
    // With a perPage of 10, 10 rows count as full and 9 do not. A list that ends exactly on a page
    // boundary therefore costs one more request.
    page.full = page.rows.size() >= perPage;
    co_return page;
}

// The tab's own count in the reply's meta, when the server gives it.
std::optional<qint64> tabCount(const QJsonObject &meta, const QString &assigneeType) {
    // Any type other than "me" and "unassigned" reads the count of all conversations.
    const QLatin1String key = assigneeType == QLatin1String("me") ? QLatin1String("mine_count")
                              : assigneeType == QLatin1String("unassigned")
                                  ? QLatin1String("unassigned_count")
                                  : QLatin1String("all_count");
    const QJsonValue count = meta.value(key);
    // A missing or non-numeric count gives nothing instead of 0, so that paging can tell "not
    // known" from "no conversations".
    return count.isDouble() ? std::optional<qint64>(count.toInteger()) : std::nullopt;
}

// The paging and the type are taken by value because the coroutine goes on after the fetch call
// has returned; references to the lambda's captures could dangle by then.
QCoro::Task<PageLoader::Page> conversationsPage(QCoro::Task<ConversationsPage> pending,
                                                std::shared_ptr<ConversationPaging> paging,
                                                int number, QString assigneeType) {
    const ConversationsPage reply = co_await pending;
    PageLoader::Page page;
    page.rows = reply.list;
    page.meta = reply.meta;
    page.full = paging->mayContinue(number, page.rows.size(), tabCount(reply.meta, assigneeType));
    co_return page;
}

QCoro::Task<PageLoader::Page> learnedRowsPage(QCoro::Task<QList<QJsonObject>> pending,
                                              std::shared_ptr<ConversationPaging> paging,
                                              int number) {
    PageLoader::Page page;
    page.rows = co_await pending;
    // No meta comes with these rows, so paging has to decide from the page number and the row
    // count alone.
    page.full = paging->mayContinue(number, page.rows.size(), std::nullopt);
    co_return page;
}

// The client a source reads through, or RequestCancelled once it is gone (a screen's own
// client goes with the screen; an account switch replaces the screen's client).
ChatwootApi &liveClient(const QPointer<ChatwootApi> &api) {
    // The fetch lambdas are not coroutines, so this exception leaves the fetch call itself and not
    // the task it would have returned.
    if (!api)
        throw RequestCancelled();
    return *api;
}

} // namespace

namespace ListSources {

PageLoader::Fetch conversations(ChatwootApi *api, QString assigneeType, QString status,
                                QString label, std::optional<qint64> teamId) {
    // Created outside the lambda, so every page of this source, and any copy of the lambda, works
    // on the same paging state. A new call of this function starts afresh.
    auto paging = std::make_shared<ConversationPaging>();
    return [api = QPointer(api), assigneeType, status, label, teamId, paging](int page) {
        return conversationsPage(
            liveClient(api).conversations(assigneeType, status, label, teamId, page), paging, page,
            assigneeType);
    };
}

PageLoader::Fetch conversationsByAgent(ChatwootApi *api, qint64 agentId) {
    auto paging = std::make_shared<ConversationPaging>();
    return [api = QPointer(api), agentId, paging](int page) {
        return learnedRowsPage(liveClient(api).conversationsByAgent(agentId, page), paging, page);
    };
}

PageLoader::Fetch contacts(ChatwootApi *api) {
    return [api = QPointer(api)](int page) {
        return rowsPage(liveClient(api).listContacts(page), ChatwootApi::contactsPerPage);
    };
}

PageLoader::Fetch contactSearch(ChatwootApi *api, QString text) {
    // The text is captured by value, so all pages of one source search for the same words.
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

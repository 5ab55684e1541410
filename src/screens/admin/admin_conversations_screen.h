#pragma once

#include "models/server_config.h"
#include "ui/page_loader.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QWidget>

class AdminConversationDelegate;
class AdminPages;
class AppBar;
class ChatwootApi;
class ChatwootCable;
class ConversationListModel;
class ConversationListView;
class QLabel;
class RefreshableList;

// A list of conversations reached from an administration screen (those of an agent, those of
// a label): a spinner while loading, a muted text when there is none, otherwise the rows under
// pull-to-refresh, whose next page loads as the agent scrolls near the end. A row opens its
// chat, and the list reloads from its first page when the chat closes.
class AdminConversationsScreen : public QWidget {
    Q_OBJECT
public:
    AppBar *appBar() const { return m_bar; }
    // The spinner, the empty text or the list, whichever is on show.
    AdminPages *pages() const { return m_pages; }
    ConversationListModel *model() const { return m_model; }
    ConversationListView *view() const { return m_view; }
    AdminConversationDelegate *delegate() const { return m_delegate; }
    RefreshableList *refreshable() const { return m_refreshable; }
    PageLoader *pager() const { return m_pager; }
    bool isLoading() const { return _loading; }
    const QList<QJsonObject> &conversations() const { return _conversations; }

    QCoro::Task<> _load();
    QCoro::Task<> _open(QJsonObject conversation);

signals:
    // A load ended, well or not.
    void loadFinished();

protected:
    // `api` and `cable` belong to the opener. Subclasses start the first load.
    AdminConversationsScreen(const QString &title, const QString &emptyText, ChatwootApi *api,
                             const ServerConfig &server, qint64 accountId, ChatwootCable *cable,
                             bool picturesShown, QWidget *parent);

    // Where the conversations to list come from, read one source after the other, each in
    // the order to show.
    virtual QList<PageLoader::Fetch> sources(ChatwootApi *api) const = 0;

private:
    void render();

    QPointer<ChatwootApi> m_api;
    // Its own loads go through this client, aborted when the screen closes.
    QPointer<ChatwootApi> m_reads;
    ServerConfig m_server;
    qint64 m_accountId;
    QPointer<ChatwootCable> m_cable;
    AppBar *m_bar;
    ConversationListModel *m_model;
    ConversationListView *m_view;
    AdminConversationDelegate *m_delegate;
    RefreshableList *m_refreshable;
    AdminPages *m_pages;
    PageLoader *m_pager;
    QList<QJsonObject> _conversations;
    bool _loading = true;
};

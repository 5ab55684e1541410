#include "label_conversations_screen.h"

#include "services/chatwoot_api.h"

LabelConversationsScreen::LabelConversationsScreen(ChatwootApi *api, const ServerConfig &server,
                                                   qint64 accountId, ChatwootCable *cable,
                                                   const QString &labelTitle, QWidget *parent)
    : AdminConversationsScreen(QStringLiteral("🏷️ ") + labelTitle,
                               tr("Nenhuma conversa neste marcador"), api, server, accountId, cable,
                               true, parent)
    , m_label(labelTitle) {
    _load();
}

QCoro::Task<QList<QJsonObject>> LabelConversationsScreen::fetch(ChatwootApi *api) {
    const QString all = QStringLiteral("all");
    auto open = api->conversations(all, QStringLiteral("open"), m_label);
    auto pending = api->conversations(all, QStringLiteral("pending"), m_label);
    const ConversationsPage openPage = co_await open;
    const ConversationsPage pendingPage = co_await pending;
    co_return openPage.list + pendingPage.list;
}

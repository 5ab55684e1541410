/*
 * Shows the conversations of one label, open ones before pending ones, by giving its base two
 * sources that differ only in status.
 */
#include "label_conversations_screen.h"

#include "screens/common/list_sources.h"

LabelConversationsScreen::LabelConversationsScreen(ChatwootApi *api, const ServerConfig &server,
                                                   qint64 accountId, ChatwootCable *cable,
                                                   const QString &labelTitle, QWidget *parent)
    : AdminConversationsScreen(QStringLiteral("🏷️ ") + labelTitle,
                               tr("Nenhuma conversa neste marcador"), api, server, accountId, cable,
                               true, parent)
    , m_label(labelTitle) {
    // Started here because m_label is set and this class's sources() is in force only after the
    // base constructor.
    _load();
}

QList<PageLoader::Fetch> LabelConversationsScreen::sources(ChatwootApi *api) const {
    const QString all = QStringLiteral("all");
    return {ListSources::conversations(api, all, QStringLiteral("open"), m_label),
            ListSources::conversations(api, all, QStringLiteral("pending"), m_label)};
}

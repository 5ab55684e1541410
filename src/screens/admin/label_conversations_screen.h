#pragma once

#include "admin_conversations_screen.h"

// The active conversations that carry one label: the open ones, then the pending ones.
class LabelConversationsScreen : public AdminConversationsScreen {
    Q_OBJECT
public:
    LabelConversationsScreen(ChatwootApi *api, const ServerConfig &server, qint64 accountId,
                             ChatwootCable *cable, const QString &labelTitle,
                             QWidget *parent = nullptr);

    QString labelTitle() const { return m_label; }

protected:
    QList<PageLoader::Fetch> sources(ChatwootApi *api) const override;

private:
    QString m_label;
};

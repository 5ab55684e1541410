#pragma once

#include "services/chatwoot_api.h"
#include "ui/navigator.h"

#include <QPointer>
#include <QString>

// What one conversation action works with, held weakly: the chat screen, its navigator and
// the client may each be gone by the time a request or a sheet comes back.
class ChatActionContext {
public:
    ChatActionContext(Navigator *navigator, ChatwootApi *api, qint64 conversationId,
                      QObject *screen);

    // The chat screen and the client are still there.
    bool alive() const { return m_screen && m_api; }
    // Alive and with a navigator to open sheets on.
    bool canShowSheets() const { return alive() && m_navigator; }

    Navigator *navigator() const { return m_navigator; }
    ChatwootApi *api() const { return m_api; }
    qint64 conversationId() const { return m_conversationId; }

    // Toasts of the chat screen; dropped once it is gone.
    void succeeded(const QString &text) const;
    void failed(const QString &text) const;

private:
    QPointer<Navigator> m_navigator;
    QPointer<ChatwootApi> m_api;
    qint64 m_conversationId;
    QPointer<QObject> m_screen;
};

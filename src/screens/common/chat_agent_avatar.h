#pragma once

#include "ui/avatar.h"

// An agent's letter avatar with, while the agent is online, a green dot ringed in white on its
// lower right.
class ChatAgentAvatar : public Avatar {
    Q_OBJECT
public:
    ChatAgentAvatar(int diameter, const QString &name, bool online, QWidget *parent = nullptr);

    bool online() const { return m_online; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_online;
};

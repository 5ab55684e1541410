/*
 * Paints an agent's avatar through the base class and, when the agent was online at construction,
 * adds a status dot on top of it.
 */
#include "chat_agent_avatar.h"

#include "theme.h"

#include <QPainter>

namespace {

constexpr qreal dotSize = 12;
constexpr qreal ringWidth = 2;

} // namespace

ChatAgentAvatar::ChatAgentAvatar(int diameter, const QString &name, bool online, QWidget *parent)
    : Avatar(diameter, parent)
    , m_online(online) {
    setName(name);
    setBackground(Theme::softViolet);
    setFixedSize(diameter, diameter);
}

void ChatAgentAvatar::paintEvent(QPaintEvent *event) {
    Avatar::paintEvent(event);
    if (!m_online)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF dot(width() - dotSize, height() - dotSize, dotSize, dotSize);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Theme::onPrimary);
    painter.drawEllipse(dot);
    painter.setBrush(Theme::success);
    // Shrinking the 12 pixel disc by 2 on each side leaves an 8 pixel dot, and the uncovered rim
    // is the ring.
    painter.drawEllipse(dot.adjusted(ringWidth, ringWidth, -ringWidth, -ringWidth));
}

#include "app_tray_icon.h"

#include "ui/app_logo.h"

#include <QMenu>
#include <QPainter>
#include <QSystemTrayIcon>

AppTrayIcon::AppTrayIcon(QObject *parent)
    : QObject(parent)
    , m_icon(new QSystemTrayIcon(AppLogo::icon(), this)) {
    m_icon->setToolTip(QStringLiteral("RUV CHAT"));
}

AppTrayIcon::~AppTrayIcon() {
    // A context menu has no parent object: the icon does not own it.
    delete m_icon->contextMenu();
}

void AppTrayIcon::setWanted(Use use, bool wanted) {
    m_uses = wanted ? m_uses | int(use) : m_uses & ~int(use);
    m_icon->setVisible(m_uses != 0);
}

// A red disc with the number in the lower right corner of the logo, as taskbars draw counts.
void AppTrayIcon::setCount(int count) {
    if (count == m_count)
        return;
    m_count = count;
    if (count <= 0) {
        m_icon->setIcon(AppLogo::icon());
        m_icon->setToolTip(QStringLiteral("RUV CHAT"));
        return;
    }
    const int side = 64;
    QPixmap picture = AppLogo::icon().pixmap(side, side);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF disc(side * 0.42, side * 0.42, side * 0.58, side * 0.58);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xd3, 0x2f, 0x2f));
    painter.drawEllipse(disc);
    QFont font = painter.font();
    font.setBold(true);
    font.setPixelSize(count > 9 ? int(side * 0.28) : int(side * 0.38));
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(disc, Qt::AlignCenter,
                     count > 99 ? QStringLiteral("99+") : QString::number(count));
    painter.end();
    m_icon->setIcon(QIcon(picture));
    m_icon->setToolTip(tr("RUV CHAT — %n conversa(s) não lida(s)", nullptr, count));
}

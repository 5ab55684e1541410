#include "keep_running_tray.h"

#include "services/storage.h"
#include "services/tray_setting.h"
#include "ui/app_logo.h"
#include "ui/system_tray.h"

#include <QAction>
#include <QMenu>
#include <QPointer>
#include <QSystemTrayIcon>

KeepRunningTray::KeepRunningTray(QObject *parent)
    : QObject(parent)
    , m_icon(new QSystemTrayIcon(AppLogo::icon(), this))
    , m_open(new QAction(tr("Abrir"), this))
    , m_quit(new QAction(tr("Sair"), this)) {
    // A menu has no parent object of its own: the icon does not own it.
    auto *menu = new QMenu;
    menu->addAction(m_open);
    menu->addAction(m_quit);
    m_icon->setContextMenu(menu);
    m_icon->setToolTip(QStringLiteral("RUV CHAT"));
    connect(m_open, &QAction::triggered, this, &KeepRunningTray::openRequested);
    connect(m_quit, &QAction::triggered, this, &KeepRunningTray::quitRequested);
    connect(m_icon, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason why) {
                if (why == QSystemTrayIcon::Trigger || why == QSystemTrayIcon::DoubleClick)
                    emit openRequested();
            });
    connect(TraySetting::events(), &TraySetting::enabledChanged, this,
            &KeepRunningTray::setEnabled);
    load();
}

KeepRunningTray::~KeepRunningTray() {
    delete m_icon->contextMenu();
}

bool KeepRunningTray::keepsRunning() const {
    return m_enabled && SystemTray::isAvailable();
}

QCoro::Task<> KeepRunningTray::load() {
    QPointer<KeepRunningTray> self(this);
    bool enabled = false;
    try {
        enabled = co_await Storage::keepInTray();
    } catch (const std::exception &) {
        // Unreadable preferences: the window closes the app, as by default.
    }
    if (self)
        setEnabled(enabled);
}

void KeepRunningTray::setEnabled(bool enabled) {
    m_enabled = enabled;
    m_icon->setVisible(keepsRunning() && QSystemTrayIcon::isSystemTrayAvailable());
}

/*
 * Joins one switch, m_enabled, to the app's shared tray icon. The value comes from the stored
 * preference, read once by load(), and from later changes announced by TraySetting; both go
 * through setEnabled. MainWindowClose asks keepsRunning() when the window closes. The menu and the
 * icon only emit signals, so acting on them is left to the listeners.
 */
#include "keep_running_tray.h"

#include "screens/conversations/availability.h"
#include "services/storage.h"
#include "services/tray_setting.h"
#include "ui/app_tray_icon.h"
#include "ui/system_tray.h"

#include <QAction>
#include <QMenu>
#include <QPointer>
#include <QSystemTrayIcon>

KeepRunningTray::KeepRunningTray(AppTrayIcon *tray, QObject *parent)
    : QObject(parent)
    , m_tray(tray)
    , m_open(new QAction(tr("Abrir"), this))
    , m_quit(new QAction(tr("Sair"), this)) {
    auto *menu = new QMenu;
    menu->addAction(m_open);
    menu->addSeparator();
    for (const Availability::Option &option : Availability::options()) {
        auto *action = menu->addAction(option.label);
        connect(action, &QAction::triggered, this,
                [this, value = option.value] { emit availabilityChosen(value); });
        m_availability.append(action);
    }
    menu->addSeparator();
    menu->addAction(m_quit);
    m_tray->icon()->setContextMenu(menu);
    connect(m_open, &QAction::triggered, this, &KeepRunningTray::openRequested);
    connect(m_quit, &QAction::triggered, this, &KeepRunningTray::quitRequested);
    // A context click only shows the menu; a plain or double click asks for the window. One double
    // click may report both reasons, so listeners must bear a repeated openRequested.
    connect(m_tray->icon(), &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason why) {
                if (why == QSystemTrayIcon::Trigger || why == QSystemTrayIcon::DoubleClick)
                    emit openRequested();
            });
    connect(TraySetting::events(), &TraySetting::enabledChanged, this,
            &KeepRunningTray::setEnabled);
    load();
}

bool KeepRunningTray::keepsRunning() const {
    return m_enabled && SystemTray::isAvailable();
}

QCoro::Task<> KeepRunningTray::load() {
    // The tray may be destroyed while the read is suspended; the guarded pointer is then null and
    // the result is dropped.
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
    m_tray->setWanted(AppTrayIcon::Use::KeepRunning,
                      keepsRunning() && QSystemTrayIcon::isSystemTrayAvailable());
}

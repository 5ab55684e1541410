/*
 * Answers from the test override when one is set, otherwise from Qt.
 */
#include "system_tray.h"

#include <QSystemTrayIcon>

namespace {

std::optional<bool> g_availableForTests;

} // namespace

namespace SystemTray {

bool isAvailable() {
    // Qt is asked even when the override wins, since value_or evaluates its argument first.
    return g_availableForTests.value_or(QSystemTrayIcon::isSystemTrayAvailable());
}

void setAvailableForTests(std::optional<bool> available) {
    g_availableForTests = available;
}

} // namespace SystemTray

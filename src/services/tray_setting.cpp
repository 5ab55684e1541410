/*
 * Announces a changed tray choice only once it is stored: a StorageError skips the signal.
 */
#include "tray_setting.h"

#include "storage.h"

TraySetting *TraySetting::events() {
    static TraySetting setting;
    return &setting;
}

QCoro::Task<> TraySetting::setEnabled(bool enabled) {
    co_await Storage::setKeepInTray(enabled);
    emit events()->enabledChanged(enabled);
}

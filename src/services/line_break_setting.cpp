/*
 * Keeps the choice in Storage and, once a new value is stored, announces it through one shared
 * object that listeners connect to.
 */
#include "line_break_setting.h"

#include "storage.h"

LineBreakSetting *LineBreakSetting::events() {
    static LineBreakSetting setting;
    return &setting;
}

QCoro::Task<bool> LineBreakSetting::shiftEnterBreaks() {
    co_return co_await Storage::shiftEnterBreaksLine();
}

QCoro::Task<> LineBreakSetting::setShiftEnterBreaks(bool enabled) {
    co_await Storage::setShiftEnterBreaksLine(enabled);
    emit events()->shiftEnterBreaksChanged(enabled);
}

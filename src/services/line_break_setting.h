#pragma once

#include <QCoroTask>
#include <QObject>

// Whether Shift+Enter in the composer breaks the line as Alt+Enter does (Enter still sends),
// and who is told when the agent changes it: every open composer follows at once.
class LineBreakSetting : public QObject {
    Q_OBJECT
public:
    static LineBreakSetting *events();
    static QCoro::Task<bool> shiftEnterBreaks();
    // Stores the choice, then tells the listeners.
    static QCoro::Task<> setShiftEnterBreaks(bool enabled);

signals:
    void shiftEnterBreaksChanged(bool enabled);
};

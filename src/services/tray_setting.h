#pragma once

#include <QCoroTask>
#include <QObject>

// Whether closing the main window leaves the app running in the tray, and who is told when the
// agent changes it (the tray icon, which is there only while it is on).
class TraySetting : public QObject {
    Q_OBJECT
public:
    static TraySetting *events();
    // Stores the choice, then tells the listeners.
    static QCoro::Task<> setEnabled(bool enabled);

signals:
    void enabledChanged(bool enabled);
};

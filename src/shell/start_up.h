#pragma once

#include <QCoroTask>

class QWidget;

// Brings the application up in a fixed order: the stored text scale, the notification service
// (started, not waited for), the window's title and its bounds of the last run, the watcher that
// remembers them, then the window's content with the lock gate first.
namespace StartUp {

QCoro::Task<> run(QWidget *window);

} // namespace StartUp

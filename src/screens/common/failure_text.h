#pragma once

#include <QCoroTask>
#include <QString>

#include <optional>

// Awaits a request and gives the text of its failure as a toast shows it (the message of an
// ApiException or of any other failure of the app), or nothing when it succeeded.
QCoro::Task<std::optional<QString>> failureOf(QCoro::Task<> request);

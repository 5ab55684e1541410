#pragma once

#include <QCoroTask>
#include <QString>

#include <exception>
#include <optional>

// Awaits a request and gives the text of its failure as a toast shows it (the message of an
// ApiException or of any other failure of the app), or nothing when it succeeded.
QCoro::Task<std::optional<QString>> failureOf(QCoro::Task<> request);

// A screen's own sentence for a failed action, followed by the server's reason when the server
// refused it with one ("Falha ao criar: Title has already been taken").
QString withServerReason(const QString &sentence, const std::exception &error);

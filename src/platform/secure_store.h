#pragma once

#include <QCoroTask>
#include <QString>

#include <optional>

// The operating system's encrypted per-user store of secrets, as one text per key.
// Every operation throws StorageError when the store itself fails.
class SecureStore {
public:
    virtual ~SecureStore() = default;

    // Nothing when there is no entry under the key.
    virtual QCoro::Task<std::optional<QString>> read(QString key) = 0;
    virtual QCoro::Task<> write(QString key, QString value) = 0;
    // Removing an entry that does not exist is not an error.
    virtual QCoro::Task<> remove(QString key) = 0;
};

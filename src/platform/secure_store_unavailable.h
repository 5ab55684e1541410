#pragma once

#include "storage_error.h"

// The system's password vault is not there at all (no Secret Service on the session bus, or no
// session bus): unlike a failed read, trying again cannot help until the agent runs the app
// where one is.
class SecureStoreUnavailable : public StorageError {
public:
    using StorageError::StorageError;
};

#pragma once

#include "models/app_error.h"

// The secure store or the preferences store could not be read or written. The message names
// the entry at most, never its value: the server list carries the agents' tokens.
class StorageError : public AppError {
public:
    using AppError::AppError;
};

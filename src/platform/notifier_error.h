#pragma once

#include "models/app_error.h"

// The desktop's notification facility is missing or refused a request. The message names the
// request and the facility's own reason, never a notification's title or body.
class NotifierError : public AppError {
public:
    using AppError::AppError;
};

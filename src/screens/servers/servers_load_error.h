#pragma once

#include "ui/load_error_view.h"

class StorageError;

// The page shown when the saved servers cannot be read. When the system's password vault is not
// there at all, it says so and where the app can run, as trying again cannot help until then.
class ServersLoadError : public LoadErrorView {
    Q_OBJECT
public:
    explicit ServersLoadError(QWidget *parent = nullptr);

    // What made the last read fail.
    void setCause(const StorageError &error);
};

#pragma once

// Whether the operating system starts the app when the user signs in. Both operations throw
// StorageError when the system's place for it cannot be read or written.
class Autostart {
public:
    virtual ~Autostart() = default;
    virtual bool isEnabled() const = 0;
    virtual void setEnabled(bool enabled) = 0;
};

#pragma once

#include "autostart.h"

// An autostart that only remembers (tests; systems with no such place).
class MemoryAutostart : public Autostart {
public:
    bool isEnabled() const override { return m_enabled; }
    void setEnabled(bool enabled) override { m_enabled = enabled; }

private:
    bool m_enabled = false;
};

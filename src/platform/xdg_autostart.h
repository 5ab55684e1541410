#pragma once

#include "autostart.h"

#include <QString>

// A desktop entry in the user's autostart folder ($XDG_CONFIG_HOME/autostart, as freedesktop
// desktops read it) that runs this program; none when it is off.
class XdgAutostart : public Autostart {
public:
    // The folder of the entry; by default the user's autostart folder.
    explicit XdgAutostart(QString folder = {});

    bool isEnabled() const override;
    void setEnabled(bool enabled) override;
    QString entryPath() const;

private:
    QString m_folder;
};

#pragma once

#include "platform/autostart.h"

#include <QString>

// The app's value under the user's Run key (HKCU\Software\Microsoft\Windows\CurrentVersion\Run),
// which Windows reads at sign-in: the program's path in quotes. The installer writes the same
// value when the user asks it to.
class RunKeyAutostart : public Autostart {
public:
    explicit RunKeyAutostart(QString valueName = QStringLiteral("RUV CHAT"));

    bool isEnabled() const override;
    void setEnabled(bool enabled) override;

private:
    QString m_valueName;
};

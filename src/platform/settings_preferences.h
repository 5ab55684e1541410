#pragma once

#include "preferences.h"

#include <QString>

// Preferences through QSettings in the platform's native form: an INI file under
// XDG_CONFIG_HOME on Linux, the registry on Windows. Each operation opens the settings anew,
// so a failure reported by one is never carried over to the next.
class SettingsPreferences : public Preferences {
public:
    // `application` names the settings' own place (the app's, unless a test asks for another).
    explicit SettingsPreferences(QString application = QStringLiteral("RUV CHAT"));

    QVariant value(const QString &key, const QVariant &fallback = {}) const override;
    void setValue(const QString &key, const QVariant &value) override;
    bool contains(const QString &key) const override;

private:
    QString m_application;
};

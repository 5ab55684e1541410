#include "settings_preferences.h"

#include "storage_error.h"

#include <QSettings>

namespace {

const QString appName = QStringLiteral("RUV CHAT");

void check(const QSettings &settings, const QString &action) {
    if (settings.status() != QSettings::NoError)
        throw StorageError(QStringLiteral("Não foi possível %1 as preferências.").arg(action));
}

} // namespace

QVariant SettingsPreferences::value(const QString &key, const QVariant &fallback) const {
    const QSettings settings(appName, appName);
    QVariant result = settings.value(key, fallback);
    check(settings, QStringLiteral("ler"));
    return result;
}

void SettingsPreferences::setValue(const QString &key, const QVariant &value) {
    QSettings settings(appName, appName);
    settings.setValue(key, value);
    settings.sync();
    check(settings, QStringLiteral("gravar"));
}

bool SettingsPreferences::contains(const QString &key) const {
    const QSettings settings(appName, appName);
    const bool result = settings.contains(key);
    check(settings, QStringLiteral("ler"));
    return result;
}

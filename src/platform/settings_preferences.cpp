/*
 * Reads and writes preferences through a QSettings object that lives for one call. Each method
 * does its work first and then hands the object to check, which turns a bad status into a
 * StorageError. Calls have only the organization and application names in common.
 */
#include "settings_preferences.h"

#include "storage_error.h"

#include <QSettings>

#include <utility>

namespace {

const QString organization = QStringLiteral("RUV CHAT");

void check(const QSettings &settings, const QString &action) {
    if (settings.status() != QSettings::NoError)
        throw StorageError(QStringLiteral("Não foi possível %1 as preferências.").arg(action));
}

} // namespace

SettingsPreferences::SettingsPreferences(QString application)
    : m_application(std::move(application)) {}

QVariant SettingsPreferences::value(const QString &key, const QVariant &fallback) const {
    const QSettings settings(organization, m_application);
    QVariant result = settings.value(key, fallback);
    check(settings, QStringLiteral("ler"));
    return result;
}

void SettingsPreferences::setValue(const QString &key, const QVariant &value) {
    QSettings settings(organization, m_application);
    settings.setValue(key, value);
    // setValue alone may leave the change in memory; sync writes it out now, so the status checked
    // next covers the write.
    settings.sync();
    check(settings, QStringLiteral("gravar"));
}

bool SettingsPreferences::contains(const QString &key) const {
    const QSettings settings(organization, m_application);
    const bool result = settings.contains(key);
    check(settings, QStringLiteral("ler"));
    return result;
}

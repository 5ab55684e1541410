/*
 * Serves preferences from a map; each operation calls answer() before touching it, so a setValue()
 * that throws while failing is set leaves the stored entries as they were.
 */
#include "memory_preferences.h"

#include "storage_error.h"

QVariant MemoryPreferences::value(const QString &key, const QVariant &fallback) const {
    answer();
    return m_entries.value(key, fallback);
}

void MemoryPreferences::setValue(const QString &key, const QVariant &value) {
    answer();
    m_entries.insert(key, value);
}

bool MemoryPreferences::contains(const QString &key) const {
    answer();
    return m_entries.contains(key);
}

void MemoryPreferences::answer() const {
    if (m_failing)
        throw StorageError(QStringLiteral("Falha simulada das preferências."));
}

#pragma once

#include "preferences.h"

#include <QVariantMap>

// Preferences held in memory, for tests.
class MemoryPreferences : public Preferences {
public:
    QVariant value(const QString &key, const QVariant &fallback = {}) const override;
    void setValue(const QString &key, const QVariant &value) override;
    bool contains(const QString &key) const override;

    // While failing, every operation throws StorageError.
    void setFailing(bool failing) { m_failing = failing; }

    const QVariantMap &entries() const { return m_entries; }

private:
    void answer() const;

    QVariantMap m_entries;
    bool m_failing = false;
};

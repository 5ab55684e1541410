#pragma once

#include <QString>
#include <QVariant>

// The plain key-value store of user preferences. Every operation throws StorageError when the
// store itself cannot be read or written.
class Preferences {
public:
    virtual ~Preferences() = default;

    // The stored value, or `fallback` when the key is absent.
    virtual QVariant value(const QString &key, const QVariant &fallback = {}) const = 0;
    // Stores the value and writes it through to the store before returning.
    virtual void setValue(const QString &key, const QVariant &value) = 0;
    virtual bool contains(const QString &key) const = 0;
};

#pragma once

#include "models/server_config.h"
#include "notify_choice.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <utility>

class Preferences;
class SecureStore;

// The one place where data outlives a run: the server list (with the agents' tokens) in the
// secure store, the last selection and the settings in the preferences. It keeps no cache;
// every operation goes to the stores. A failure of a store reaches the caller as
// StorageError. A server list that cannot be decoded reads as an empty list, and the next
// change keeps its text under "ruv_servers_unreadable" before replacing it.
class Storage {
public:
    Storage() = delete;

    static QCoro::Task<QList<ServerConfig>> loadServers();
    static QCoro::Task<> saveServers(QList<ServerConfig> servers);
    // Replaces the stored record with the same id in place, or appends it.
    static QCoro::Task<> upsertServer(ServerConfig server);
    // Drops every stored record with this id; the last selection is left as it is.
    static QCoro::Task<> removeServer(QString id);

    static QCoro::Task<> setLast(QString serverId, qint64 accountId);
    // The server id and account id of the last selection, or nothing when none is stored.
    static QCoro::Task<std::optional<std::pair<QString, qint64>>> getLast();

    static QCoro::Task<bool> notificationsEnabled();
    static QCoro::Task<> setNotifications(bool enabled);
    // Which messages of one account notify ("ruv_notify/<server id>/<account id>"): All until set.
    static QCoro::Task<NotifyChoice> notifyChoice(QString serverId, qint64 accountId);
    static QCoro::Task<> setNotifyChoice(QString serverId, qint64 accountId, NotifyChoice choice);
    // A sound with each notified message ("ruv_notification_sound"), off until turned on.
    static QCoro::Task<bool> notificationSound();
    static QCoro::Task<> setNotificationSound(bool enabled);
    // Closing the main window leaves the app running in the tray ("ruv_keep_in_tray").
    static QCoro::Task<bool> keepInTray();
    static QCoro::Task<> setKeepInTray(bool enabled);
    // Shift+Enter in the composer breaks the line instead of sending ("ruv_shift_enter_breaks"),
    // off until turned on.
    static QCoro::Task<bool> shiftEnterBreaksLine();
    static QCoro::Task<> setShiftEnterBreaksLine(bool enabled);
    static QCoro::Task<bool> biometricEnabled();
    static QCoro::Task<> setBiometric(bool enabled);
    static QCoro::Task<double> textScale();
    static QCoro::Task<> setTextScale(double scale);
    // The composers' spell check ("ruv_spell_check"), on until turned off.
    static QCoro::Task<bool> spellCheck();
    static QCoro::Task<> setSpellCheck(bool enabled);

    // A real number under a key of the caller's own in the preferences store (the window
    // bounds); nothing when absent or not a number.
    static QCoro::Task<std::optional<double>> preferenceReal(QString key);
    static QCoro::Task<> setPreferenceReal(QString key, double value);
    // A list of texts under a key of the caller's own (the emoji used last); empty when absent.
    static QCoro::Task<QStringList> preferenceTexts(QString key);
    static QCoro::Task<> setPreferenceTexts(QString key, QStringList texts);

    // Makes every operation use these stores (tests). The secure store is wrapped in a
    // ChunkedSecureStore here, as the platform's one is.
    static void useBackends(std::shared_ptr<SecureStore> secureStore,
                            std::shared_ptr<Preferences> preferences);
    // Back to the platform's stores, opened on next use.
    static void resetBackends();
};

/*
 * Keeps the server list in a secure store and the settings in preferences, each made on first use
 * unless a replacement was given. Changes to the list all pass through changeServers, which holds
 * one lock over reading, editing and writing; loading takes no lock. The settings go straight to
 * the preferences, with no waiting in between. Removing a server also removes its drafts, after
 * the list is written.
 */
#include "storage.h"

#include "async_mutex.h"
#include "chunked_secure_store.h"
#include "draft_store.h"
#include "models/app_error.h"
#include "models/ordered_json.h"
#include "platform/secure_store_factory.h"
#include "platform/settings_preferences.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>
#include <functional>

namespace {

// These names are what the stored values are found by: a renamed key would leave the earlier value
// behind and read as never set.
const QString serversKey = QStringLiteral("ruv_servers");
// Where an undecodable server list is kept before a write replaces it, so that the agent's
// servers can still be recovered by hand.
const QString unreadableServersKey = QStringLiteral("ruv_servers_unreadable");
const QString lastKey = QStringLiteral("ruv_last");
const QString notificationsKey = QStringLiteral("ruv_notifications_enabled");
const QString notificationSoundKey = QStringLiteral("ruv_notification_sound");
const QString biometricKey = QStringLiteral("ruv_biometric_enabled");
const QString keepInTrayKey = QStringLiteral("ruv_keep_in_tray");
const QString shiftEnterBreaksKey = QStringLiteral("ruv_shift_enter_breaks");
const QString textScaleKey = QStringLiteral("ruv_text_scale");
const QString spellCheckKey = QStringLiteral("ruv_spell_check");

// Either is null until its first use and again after a reset.
struct Backends {
    std::shared_ptr<SecureStore> secureStore;
    std::shared_ptr<Preferences> preferences;
};

Backends &backends() {
    static Backends current;
    return current;
}

// Operations hold their own reference, so a store replaced while they wait stays alive.
std::shared_ptr<SecureStore> secureStore() {
    auto &store = backends().secureStore;
    // The platform's store is wrapped here just as useBackends wraps a given one, so both go
    // through the same chunked layer.
    if (!store)
        store = std::make_shared<ChunkedSecureStore>(createPlatformSecureStore());
    return store;
}

std::shared_ptr<Preferences> preferences() {
    auto &store = backends().preferences;
    if (!store)
        store = std::make_shared<SettingsPreferences>();
    return store;
}

// Every change of the server list is a read-modify-write; they take turns so that two quick
// changes cannot lose one.
AsyncMutex &serverListMutex() {
    static AsyncMutex mutex;
    return mutex;
}

// The list, or nothing when the text is not a JSON array of readable records.
std::optional<QList<ServerConfig>> decodeServers(const QString &text) {
    QList<ServerConfig> servers;
    // An empty text is a list without servers, not an unreadable one, so the first write does not
    // set anything aside.
    if (text.isEmpty())
        return servers;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isArray())
        return std::nullopt;
    try {
        for (const QJsonValue &element : document.array()) {
            // One bad record rejects the whole list. Skipping it would let the next change write
            // the list back without it, and no copy would be kept.
            if (!element.isObject())
                return std::nullopt;
            servers.append(ServerConfig::fromJson(element.toObject()));
        }
    } catch (const FormatError &) {
        return std::nullopt;
    }
    return servers;
}

QString encodeServers(const QList<ServerConfig> &servers) {
    QList<QByteArray> records;
    records.reserve(servers.size());
    for (const ServerConfig &server : servers)
        records.append(server.toJson());
    return QString::fromUtf8(OrderedJson::array(records));
}

struct StoredServers {
    QString text;
    std::optional<QList<ServerConfig>> servers; // nothing when `text` is undecodable
};

// The store is taken by value so that the coroutine owns a reference while it is suspended.
QCoro::Task<StoredServers> readServers(std::shared_ptr<SecureStore> store) {
    const std::optional<QString> text = co_await store->read(serversKey);
    // A key never written reads as an empty text, and so as an empty list.
    const QString stored = text.value_or(QString());
    co_return StoredServers{stored, decodeServers(stored)};
}

// `previous` is what the store held when this change began (read under the same turn).
QCoro::Task<> writeServers(std::shared_ptr<SecureStore> store, StoredServers previous,
                           QList<ServerConfig> servers) {
    // The copy comes first: if writing it throws, the unreadable text is still in its place. A
    // later unreadable list replaces an earlier copy.
    if (!previous.servers)
        co_await store->write(unreadableServersKey, previous.text);
    co_await store->write(serversKey, encodeServers(servers));
}

// Applies `change` to the stored list and writes the result. The edit runs without suspending,
// between the read and the write.
QCoro::Task<> changeServers(std::function<void(QList<ServerConfig> &)> change) {
    // Must live to the end of the function; released before the write, it would let another change
    // read the old list.
    const auto turn = co_await serverListMutex().lock();
    // Fetched after the wait for the turn, so a store replaced meanwhile is the one used, for both
    // the read and the write.
    const auto store = secureStore();
    StoredServers stored = co_await readServers(store);
    // An unreadable list is edited as if empty: adding one server then stores just that one, with
    // the old text set aside.
    QList<ServerConfig> servers = stored.servers.value_or(QList<ServerConfig>());
    change(servers);
    co_await writeServers(store, std::move(stored), std::move(servers));
}

// Server "a1" and account 3 give "ruv_notify/a1/3", so each account has its own choice.
QString notifyChoiceKey(const QString &serverId, qint64 accountId) {
    return QStringLiteral("ruv_notify/%1/%2").arg(serverId).arg(accountId);
}

} // namespace

// An unreadable list looks the same to the caller as an empty one; the stored text is left
// untouched.
QCoro::Task<QList<ServerConfig>> Storage::loadServers() {
    const StoredServers stored = co_await readServers(secureStore());
    co_return stored.servers.value_or(QList<ServerConfig>());
}

// The new list replaces whatever is stored, yet it still goes through the read, so an unreadable
// text is set aside first.
QCoro::Task<> Storage::saveServers(QList<ServerConfig> servers) {
    // Built apart from the co_await: g++ 12 destroys a temporary converted inside one twice.
    const std::function<void(QList<ServerConfig> &)> change =
        [&servers](QList<ServerConfig> &stored) { stored = servers; };
    co_await changeServers(change);
}

// A known id is replaced in its place, so the order of the list holds; a new one goes to the end.
// The lambda may refer to the parameter because this coroutine keeps it until the change is done.
QCoro::Task<> Storage::upsertServer(ServerConfig server) {
    const std::function<void(QList<ServerConfig> &)> change = [&server](
                                                                  QList<ServerConfig> &servers) {
        const auto found = std::find_if(servers.begin(), servers.end(),
                                        [&](const ServerConfig &s) { return s.id == server.id; });
        if (found != servers.end())
            *found = server;
        else
            servers.append(server);
    };
    co_await changeServers(change);
}

QCoro::Task<> Storage::removeServer(QString id) {
    const std::function<void(QList<ServerConfig> &)> change = [&id](QList<ServerConfig> &servers) {
        servers.removeIf([&](const ServerConfig &s) { return s.id == id; });
    };
    co_await changeServers(change);
    // Only once the server is gone: a refused removal keeps what belongs to it.
    DraftStore::removeServer(id);
}

QCoro::Task<> Storage::setLast(QString serverId, qint64 accountId) {
    // Server "a1" and account 3 are stored as "a1:3", the form that getLast splits.
    preferences()->setValue(lastKey, QStringLiteral("%1:%2").arg(serverId).arg(accountId));
    co_return;
}

QCoro::Task<std::optional<std::pair<QString, qint64>>> Storage::getLast() {
    const QVariant stored = preferences()->value(lastKey);
    const QString text = stored.toString();
    // The test for a colon also guarantees the two pieces read below.
    if (!stored.isValid() || !text.contains(u':'))
        co_return std::nullopt;
    const QStringList pieces = text.split(u':');
    co_return std::pair{pieces[0], pieces[1].toLongLong()}; // 0 when it does not parse
}

QCoro::Task<bool> Storage::notificationsEnabled() {
    // Of the switches here only this one and the spell check default to on; the others pass false.
    co_return preferences()->value(notificationsKey, true).toBool();
}

// Like the other setters, it runs without suspending, and what setValue throws reaches the caller
// through the awaited task.
QCoro::Task<> Storage::setNotifications(bool enabled) {
    preferences()->setValue(notificationsKey, enabled);
    co_return;
}

QCoro::Task<NotifyChoice> Storage::notifyChoice(QString serverId, qint64 accountId) {
    // An account with no stored choice gives an empty text, which fromKey reads as All.
    co_return NotifyChoices::fromKey(
        preferences()->value(notifyChoiceKey(serverId, accountId)).toString());
}

QCoro::Task<> Storage::setNotifyChoice(QString serverId, qint64 accountId, NotifyChoice choice) {
    // Stored as text, not as the enum's number, so reordering the enum does not change saved
    // choices.
    preferences()->setValue(notifyChoiceKey(serverId, accountId), NotifyChoices::toKey(choice));
    co_return;
}

QCoro::Task<bool> Storage::notificationSound() {
    co_return preferences()->value(notificationSoundKey, false).toBool();
}

QCoro::Task<> Storage::setNotificationSound(bool enabled) {
    preferences()->setValue(notificationSoundKey, enabled);
    co_return;
}

QCoro::Task<bool> Storage::keepInTray() {
    co_return preferences()->value(keepInTrayKey, false).toBool();
}

QCoro::Task<> Storage::setKeepInTray(bool enabled) {
    preferences()->setValue(keepInTrayKey, enabled);
    co_return;
}

QCoro::Task<bool> Storage::shiftEnterBreaksLine() {
    co_return preferences()->value(shiftEnterBreaksKey, false).toBool();
}

QCoro::Task<> Storage::setShiftEnterBreaksLine(bool enabled) {
    preferences()->setValue(shiftEnterBreaksKey, enabled);
    co_return;
}

QCoro::Task<bool> Storage::spellCheck() {
    co_return preferences()->value(spellCheckKey, true).toBool();
}

QCoro::Task<> Storage::setSpellCheck(bool enabled) {
    preferences()->setValue(spellCheckKey, enabled);
    co_return;
}

QCoro::Task<bool> Storage::biometricEnabled() {
    co_return preferences()->value(biometricKey, false).toBool();
}

QCoro::Task<> Storage::setBiometric(bool enabled) {
    preferences()->setValue(biometricKey, enabled);
    co_return;
}

QCoro::Task<double> Storage::textScale() {
    bool ok = false;
    const double scale = preferences()->value(textScaleKey, 1.0).toDouble(&ok);
    co_return ok ? scale : 1.0;
}

QCoro::Task<> Storage::setTextScale(double scale) {
    preferences()->setValue(textScaleKey, scale);
    co_return;
}

QCoro::Task<std::optional<double>> Storage::preferenceReal(QString key) {
    const QVariant stored = preferences()->value(key);
    bool ok = false;
    const double value = stored.toDouble(&ok);
    // Nothing for a missing or unparsable value, so the caller can tell it from a stored 0.
    co_return stored.isValid() && ok ? std::optional<double>(value) : std::nullopt;
}

// The key is used exactly as given and shares one space with the keys above, so it must not equal
// one of them.
QCoro::Task<> Storage::setPreferenceReal(QString key, double value) {
    preferences()->setValue(key, value);
    co_return;
}

QCoro::Task<QStringList> Storage::preferenceTexts(QString key) {
    // A key never set gives an empty list, the same as a stored empty one.
    co_return preferences()->value(key).toStringList();
}

QCoro::Task<> Storage::setPreferenceTexts(QString key, QStringList texts) {
    preferences()->setValue(key, texts);
    co_return;
}

void Storage::useBackends(std::shared_ptr<SecureStore> secureStore,
                          std::shared_ptr<Preferences> preferences) {
    // Only the secure store is wrapped; the preferences are used as given, and null ones are
    // replaced by the default on next use.
    backends() = {std::make_shared<ChunkedSecureStore>(std::move(secureStore)),
                  std::move(preferences)};
}

void Storage::resetBackends() {
    // The next use makes the platform's stores again; operations under way keep the ones they
    // hold.
    backends() = {};
}

/*
 * Broadcasts the count as a session bus signal, expecting no reply and ignoring whether sending
 * worked.
 */
#include "dbus_launcher_count.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QVariantMap>

DBusLauncherCount::DBusLauncherCount(QString desktopId)
    : m_appUri(QStringLiteral("application://") + desktopId) {}

void DBusLauncherCount::show(int count) {
    QDBusMessage update = QDBusMessage::createSignal(
        QString::fromLatin1(path), QString::fromLatin1(interface), QStringLiteral("Update"));
    // The count travels as a 64-bit integer; zero or less also marks it as not visible.
    update << m_appUri
           << QVariantMap{{QStringLiteral("count"), qint64(count)},
                          {QStringLiteral("count-visible"), count > 0}};
    QDBusConnection::sessionBus().send(update);
}

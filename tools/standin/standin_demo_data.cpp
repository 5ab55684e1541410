/*
 * Converts the clock to epoch seconds once and hands that same value to the three steps, so their
 * times agree.
 */
#include "standin_demo_data.h"

namespace StandinDemoData {

QDateTime fixedClock() {
    return QDateTime(QDate(2024, 6, 10), QTime(12, 0), Qt::UTC);
}

StandinData build(const QDateTime &now) {
    StandinData data;
    const qint64 seconds = now.toSecsSinceEpoch();
    addDirectory(data, seconds);
    addContacts(data, seconds);
    addConversations(data, seconds);
    return data;
}

} // namespace StandinDemoData

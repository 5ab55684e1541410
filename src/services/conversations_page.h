#pragma once

#include <QJsonObject>
#include <QList>

// One page of one conversation tab with the counts of all three tabs.
struct ConversationsPage {
    QList<QJsonObject> list;
    QJsonObject meta;

    qint64 mine() const { return count("mine_count"); }
    qint64 unassigned() const { return count("unassigned_count"); }
    qint64 all() const { return count("all_count"); }

private:
    qint64 count(const char *key) const { return meta.value(QLatin1String(key)).toInteger(0); }
};

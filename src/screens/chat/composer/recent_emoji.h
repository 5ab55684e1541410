#pragma once

#include <QCoroTask>
#include <QString>
#include <QStringList>

// The emoji the agent used last, newest first, kept in the preferences: the picker shows them
// before all others. One list for the whole program.
class RecentEmoji {
public:
    static constexpr int maxKept = 24;

    RecentEmoji() = delete;

    // Reads the stored list once per run; later calls answer at once.
    static QCoro::Task<QStringList> load();
    // The list as known now (empty until load() has read it).
    static QStringList current();
    // Puts the emoji first and stores the list.
    static void use(const QString &glyph);
};

#pragma once

#include <QKeySequence>
#include <QList>
#include <QString>

// Every keyboard shortcut of the app, in one place: the code binds them from here and F1 lists
// them from here. None holds Ctrl and Alt together: on Windows that is AltGr, which Brazilian
// ABNT2 keyboards need to type "/", "?", "°" and more.
namespace ShortcutTable {

enum class Action {
    QuickSwitcher,
    FirstTab,
    SecondTab,
    ThirdTab,
    SearchList,
    FindInChat,
    CloseChat,
    PopOutChat,
    NextConversation,
    PreviousConversation,
    ResolveOrReopen,
    AssignToMe,
    ChatLabels,
    SnoozeChat,
    Help,
};

struct Entry {
    Action action;
    QKeySequence keys;
    QString description; // for the agent, in the app's language
    QString keysText;    // as the agent reads it, e.g. "Ctrl+K"
};

const QList<Entry> &all();
QKeySequence keys(Action action);
// Keys that act without a binding of their own here (Escape, Enter in the composer, …),
// listed for the agent with the others.
QList<std::pair<QString, QString>> otherKeys();

} // namespace ShortcutTable

/*
 * Turns four entries of the shortcut table into calls of one callback, so that each key reaches
 * the chat as an action's text value.
 */
#include "chat_shortcuts.h"

#include "ui/shortcut_table.h"

#include <QShortcut>
#include <QWidget>

namespace ChatShortcuts {

void bind(QWidget *chat, std::function<void(const QString &)> act) {
    using ShortcutTable::Action;
    const std::pair<Action, QString> actions[] = {
        {Action::ResolveOrReopen, QStringLiteral("resolve_toggle")},
        {Action::AssignToMe, QStringLiteral("assume")},
        {Action::ChatLabels, QStringLiteral("labels")},
        {Action::SnoozeChat, QStringLiteral("snooze")},
    };
    for (const auto &[action, value] : actions) {
        auto *shortcut = new QShortcut(ShortcutTable::keys(action), chat);
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        // `chat` as context object ends the connection when it goes; the lambda keeps its own
        // copies, since `actions` is gone once this returns.
        QObject::connect(shortcut, &QShortcut::activated, chat,
                         [act, value = value] { act(value); });
    }
}

} // namespace ChatShortcuts

/*
 * Fills a dialog card with a two-column grid, keys on the left and their meaning on the right, and
 * hands it to the navigator. The rows come from the shortcut table, so a new entry there appears
 * here without a change.
 */
#include "shortcuts_help.h"

#include "dialog_card.h"
#include "navigator.h"
#include "shortcut_table.h"
#include "theme.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>

namespace ShortcutsHelp {

void show(Navigator *navigator) {
    // Asking again while the help is on top does nothing, so repeated presses do not stack
    // dialogs. The check goes by the object name set below, so the two strings must stay equal.
    if (!navigator || (navigator->top() && navigator->top()->objectName() == u"shortcutsHelp"))
        return;
    auto *card = new DialogCard(QCoreApplication::translate("ShortcutsHelp", "Atalhos do teclado"));
    card->setObjectName(QStringLiteral("shortcutsHelp"));
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(16);
    grid->setVerticalSpacing(6);
    QList<std::pair<QString, QString>> rows;
    for (const ShortcutTable::Entry &entry : ShortcutTable::all())
        rows.append({entry.keysText, entry.description});
    // The bound shortcuts come first, then the keys without a binding, in one list so that the
    // grid rows number on without a gap.
    rows.append(ShortcutTable::otherKeys());
    for (int row = 0; row < int(rows.size()); ++row) {
        auto *keys = new QLabel(rows.at(row).first);
        keys->setTextFormat(Qt::PlainText);
        keys->setStyleSheet(QStringLiteral("font-weight: 600; color: %1;")
                                .arg(Theme::deepPrimary.name(QColor::HexRgb)));
        auto *what = new QLabel(rows.at(row).second);
        what->setTextFormat(Qt::PlainText);
        what->setWordWrap(true);
        grid->addWidget(keys, row, 0, Qt::AlignLeft | Qt::AlignTop);
        grid->addWidget(what, row, 1);
    }
    // The descriptions take the spare width and wrap within it, while the keys column stays as
    // wide as its longest text.
    grid->setColumnStretch(1, 1);
    card->body()->addLayout(grid);
    card->addClosingAction(QCoreApplication::translate("ShortcutsHelp", "Fechar"), Theme::primary,
                           {});
    navigator->showDialog(card);
}

} // namespace ShortcutsHelp

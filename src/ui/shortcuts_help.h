#pragma once

class Navigator;

// F1: the dialog that lists every keyboard shortcut of the app.
namespace ShortcutsHelp {

void show(Navigator *navigator);

} // namespace ShortcutsHelp

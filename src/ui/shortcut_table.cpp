/*
 * Builds the list of shortcuts once, on the first call of all(), and hands out that same list
 * afterwards; keys() looks actions up in it. The descriptions are translated while the list is
 * built, so a translator installed later does not change them. otherKeys() is assembled and
 * translated anew at each call.
 */
#include "shortcut_table.h"

#include <QCoreApplication>

namespace {

// The context given here has to match the one in the QT_TRANSLATE_NOOP marks below, or the lookup
// finds nothing and the source text is shown.
QString say(const char *text) {
    return QCoreApplication::translate("ShortcutTable", text);
}

// Takes the untranslated source text and translates it here.
ShortcutTable::Entry entry(ShortcutTable::Action action, QKeyCombination keys, const char *text) {
    // The binding and the text shown for it come from one sequence, so they cannot drift apart.
    // NativeText follows the platform: Ctrl+K reads "Ctrl+K" on Windows.
    const QKeySequence sequence(keys);
    return {action, sequence, say(text), sequence.toString(QKeySequence::NativeText)};
}

} // namespace

namespace ShortcutTable {

// The reference stays valid until the program exits. Keys are not unique: SearchList and
// FindInChat both hold Ctrl+F, so look entries up by action, not by keys.
const QList<Entry> &all() {
    static const QList<Entry> entries{
        entry(Action::QuickSwitcher, Qt::CTRL | Qt::Key_K,
              QT_TRANSLATE_NOOP("ShortcutTable", "Ir para uma conversa ou tela")),
        entry(Action::FirstTab, Qt::CTRL | Qt::Key_1,
              QT_TRANSLATE_NOOP("ShortcutTable", "Aba Minhas")),
        entry(Action::SecondTab, Qt::CTRL | Qt::Key_2,
              QT_TRANSLATE_NOOP("ShortcutTable", "Aba Não atribuídas")),
        entry(Action::ThirdTab, Qt::CTRL | Qt::Key_3,
              QT_TRANSLATE_NOOP("ShortcutTable", "Aba Todas")),
        entry(Action::SearchList, Qt::CTRL | Qt::Key_F,
              QT_TRANSLATE_NOOP("ShortcutTable", "Buscar na lista")),
        entry(Action::FindInChat, Qt::CTRL | Qt::Key_F,
              QT_TRANSLATE_NOOP("ShortcutTable", "Buscar na conversa aberta")),
        entry(Action::CloseChat, Qt::CTRL | Qt::Key_W,
              QT_TRANSLATE_NOOP("ShortcutTable", "Fechar a conversa")),
        entry(Action::PopOutChat, Qt::CTRL | Qt::SHIFT | Qt::Key_O,
              QT_TRANSLATE_NOOP("ShortcutTable",
                                "Abrir a conversa em nova janela, ou trazê-la de volta")),
        entry(Action::NextConversation, Qt::ALT | Qt::Key_Down,
              QT_TRANSLATE_NOOP("ShortcutTable", "Próxima conversa da lista")),
        entry(Action::PreviousConversation, Qt::ALT | Qt::Key_Up,
              QT_TRANSLATE_NOOP("ShortcutTable", "Conversa anterior da lista")),
        entry(Action::ResolveOrReopen, Qt::CTRL | Qt::SHIFT | Qt::Key_R,
              QT_TRANSLATE_NOOP("ShortcutTable", "Resolver a conversa, ou reabri-la")),
        entry(Action::AssignToMe, Qt::CTRL | Qt::SHIFT | Qt::Key_A,
              QT_TRANSLATE_NOOP("ShortcutTable", "Assumir a conversa")),
        entry(Action::ChatLabels, Qt::CTRL | Qt::SHIFT | Qt::Key_L,
              QT_TRANSLATE_NOOP("ShortcutTable", "Marcadores da conversa")),
        entry(Action::SnoozeChat, Qt::CTRL | Qt::SHIFT | Qt::Key_D,
              QT_TRANSLATE_NOOP("ShortcutTable", "Adiar a conversa")),
        entry(Action::Help, QKeyCombination(Qt::Key_F1),
              QT_TRANSLATE_NOOP("ShortcutTable", "Mostrar os atalhos")),
    };
    return entries;
}

QKeySequence keys(Action action) {
    for (const Entry &entry : all())
        if (entry.action == action)
            return entry.keys;
    // An action without an entry above gets an empty sequence, with no warning; a new Action needs
    // its entry too.
    return {};
}

// Each pair is the key's text, then what it does.
QList<std::pair<QString, QString>> otherKeys() {
    return {
        {QStringLiteral("Esc"), say("Fechar a folha, o diálogo ou a conversa aberta")},
        {QStringLiteral("Enter"), say("Enviar a mensagem")},
        {QStringLiteral("Alt+Enter"), say("Nova linha na mensagem")},
        {say("Setas"), say("Percorrer as mensagens; Enter abre as opções")},
    };
}

} // namespace ShortcutTable

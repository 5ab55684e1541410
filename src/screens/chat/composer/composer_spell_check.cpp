/*
 * Adds spell checking to a text field from outside, through event filters and a highlighter. The
 * constructor hooks the field and starts reading the stored switch; that value and later flips
 * both end in setOn, which creates or deletes the highlighter. Whether m_highlighter is null is
 * the on/off state, and eventFilter leaves menus alone while it is. For a misspelt word, showMenu
 * builds the standard menu and addWordActions puts the word's own entries on top.
 */
#include "composer_spell_check.h"

#include "services/spell_check.h"
#include "services/spell_checker.h"
#include "services/spell_words.h"
#include "spell_highlighter.h"
#include "ui/toast.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTextBlock>

ComposerSpellCheck::ComposerSpellCheck(QPlainTextEdit *field)
    : QObject(field)
    , m_field(field) {
    // A mouse's menu reaches the viewport; the keyboard's (the menu key) the field itself.
    field->installEventFilter(this);
    field->viewport()->installEventFilter(this);
    connect(SpellCheck::events(), &SpellCheckEvents::enabledChanged, this, [this](bool on) {
        m_switched = true;
        setOn(on);
    });
    // Started after the connection above, so a flip that comes while the read is suspended is not
    // missed.
    readSwitch();
}

SpellHighlighter *ComposerSpellCheck::highlighter() const {
    return m_highlighter;
}

QCoro::Task<> ComposerSpellCheck::readSwitch() {
    // The object may be destroyed while the coroutine waits, so self has to be tested before any
    // member is touched.
    QPointer<ComposerSpellCheck> self(this);
    const bool on = co_await SpellCheck::isEnabled();
    // A flip made during the wait is newer than the value just read and wins.
    if (self && !m_switched)
        setOn(on);
}

void ComposerSpellCheck::setOn(bool on) {
    // Repeating the current state does nothing, so an existing highlighter is not built twice.
    if (on == bool(m_highlighter) || !m_field)
        return;
    if (!on) {
        // Taking the highlighter away takes its marks away.
        delete m_highlighter;
        return;
    }
    // A null checker leaves the highlighter null, so the check stays off and a later setOn(true)
    // tries again.
    if (std::shared_ptr<SpellChecker> checker = SpellCheck::checker())
        m_highlighter = new SpellHighlighter(m_field, std::move(checker));
}

bool ComposerSpellCheck::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() != QEvent::ContextMenu || !m_field || !m_highlighter)
        return false;
    auto *menuEvent = static_cast<QContextMenuEvent *>(event);
    if (watched == m_field->viewport())
        return showMenu(m_field->cursorForPosition(menuEvent->pos()).position(),
                        menuEvent->globalPos());
    // The menu key has no mouse position to go by, so the word at the text cursor is used and the
    // menu opens just below it. cursorRect is in viewport coordinates, hence the viewport's
    // mapToGlobal.
    if (watched == m_field && menuEvent->reason() == QContextMenuEvent::Keyboard) {
        const QRect cursor = m_field->cursorRect();
        return showMenu(m_field->textCursor().position(),
                        m_field->viewport()->mapToGlobal(cursor.bottomLeft()));
    }
    return false;
}

bool ComposerSpellCheck::showMenu(int position, const QPoint &globalPosition) {
    const QTextBlock block = m_field->document()->findBlock(position);
    // The word lookup works within one block: position 27 in a block that starts at 20 is offset
    // 7.
    const auto found = SpellWords::at(block.text(), position - block.position());
    if (!found || !m_highlighter->isMisspelt(block.text().sliced(found->start, found->length)))
        return false;
    QMenu *menu = m_field->createStandardContextMenu();
    // popup returns at once, so the menu has to delete itself when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    addWordActions(menu, position);
    menu->popup(globalPosition);
    // True stops the event here; otherwise the field would open its own menu too.
    return true;
}

void ComposerSpellCheck::addWordActions(QMenu *menu, int position) {
    const QTextBlock block = m_field->document()->findBlock(position);
    // Dereferenced without a test: call this only for a position where showMenu has found a word.
    const SpellWords::Word found = *SpellWords::at(block.text(), position - block.position());
    const QString word = block.text().sliced(found.start, found.length);
    // The cursor follows edits made while the menu is open, so the choice replaces this word.
    QTextCursor selection(m_field->document());
    selection.setPosition(block.position() + found.start);
    selection.setPosition(block.position() + found.end(), QTextCursor::KeepAnchor);

    // Null if the standard menu is empty, in which case insertActions appends.
    QAction *first = menu->actions().value(0);
    QList<QAction *> actions;
    const QStringList suggestions =
        SpellCheck::checker()->suggestions(word, SpellCheck::maxSuggestions);
    for (const QString &suggestion : suggestions) {
        auto *action = new QAction(suggestion, menu);
        QFont bold = action->font();
        bold.setBold(true);
        action->setFont(bold);
        connect(action, &QAction::triggered, m_field,
                [field = m_field, selection, word, suggestion]() mutable {
                    // The text may have changed while the menu was open; the word is replaced only
                    // if the selection still reads the same.
                    if (!field || selection.selectedText() != word)
                        return;
                    selection.insertText(suggestion);
                    field->setTextCursor(selection);
                });
        actions.append(action);
    }
    if (suggestions.isEmpty()) {
        auto *none = new QAction(tr("Nenhuma sugestão"), menu);
        none->setEnabled(false);
        actions.append(none);
    }
    auto *separator = new QAction(menu);
    separator->setSeparator(true);
    actions.append(separator);
    auto *add = new QAction(tr("Adicionar ao dicionário"), menu);
    connect(add, &QAction::triggered, m_field, [field = m_field, word] {
        // The word is saved even if the field is gone; the field is needed only to show the
        // failure.
        if (!SpellCheck::addToDictionary(word) && field)
            Toast::failure(field, tr("Não foi possível salvar a palavra no dicionário"));
    });
    actions.append(add);
    auto *ignore = new QAction(tr("Ignorar"), menu);
    connect(ignore, &QAction::triggered, m_field, [word] { SpellCheck::ignore(word); });
    actions.append(ignore);
    auto *after = new QAction(menu);
    after->setSeparator(true);
    actions.append(after);
    // Inserted in one go before the first standard action, which keeps the order built above.
    menu->insertActions(first, actions);
}

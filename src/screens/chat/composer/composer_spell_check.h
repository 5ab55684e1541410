#pragma once

#include <QCoroTask>
#include <QObject>
#include <QPointer>

class QContextMenuEvent;
class QMenu;
class QPlainTextEdit;
class SpellHighlighter;

// The spell check of one composer's field: misspelt words underlined (SpellHighlighter), and at
// the top of the field's right-click menu up to five suggestions for the word under the mouse,
// "Adicionar ao dicionário" and "Ignorar". It follows the agent's switch in Ajustes; without a
// dictionary it does nothing.
class ComposerSpellCheck : public QObject {
    Q_OBJECT
public:
    explicit ComposerSpellCheck(QPlainTextEdit *field);

    // Null while the spell check is off.
    SpellHighlighter *highlighter() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QCoro::Task<> readSwitch();
    void setOn(bool on);
    // The menu for a click at `position` of the field's text; false when it has no misspelt
    // word there (the field's own menu then shows as ever).
    bool showMenu(int position, const QPoint &globalPosition);
    void addWordActions(QMenu *menu, int position);

    QPointer<QPlainTextEdit> m_field;
    QPointer<SpellHighlighter> m_highlighter;
    // The agent flipped the switch before the stored value was read.
    bool m_switched = false;
};

/*
 * Turns clicks on its actions into signals and leaves the work to whoever listens. The count comes
 * from outside through setCount(), which sets both the title and which actions are enabled, so it
 * has to be called after each change of the selection.
 */
#include "selection_app_bar.h"

#include "theme.h"

#include <QToolButton>

SelectionAppBar::SelectionAppBar(QWidget *parent)
    : AppBar(QString(), parent)
    , m_transfer(addTrailingAction(QStringLiteral("swap_horiz"), tr("Transferir")))
    , m_snooze(addTrailingAction(QStringLiteral("schedule"), tr("Adiar")))
    , m_resolve(addTrailingAction(QStringLiteral("done_all"), tr("Fechar (resolver)"))) {
    setBackground(Theme::deepPrimary);
    QToolButton *close = addLeadingAction(QStringLiteral("close"), tr("Cancelar seleção"));
    connect(close, &QToolButton::clicked, this, &SelectionAppBar::closeRequested);
    connect(m_transfer, &QToolButton::clicked, this, &SelectionAppBar::transferRequested);
    connect(m_snooze, &QToolButton::clicked, this, &SelectionAppBar::snoozeRequested);
    connect(m_resolve, &QToolButton::clicked, this, &SelectionAppBar::resolveRequested);
    // Replaces the empty title given to the base and starts with the bulk actions disabled; the
    // close action stays enabled.
    setCount(0);
}

void SelectionAppBar::setCount(int selected) {
    setTitle(tr("%1 selecionada(s)").arg(selected));
    for (QToolButton *action : {m_transfer, m_snooze, m_resolve})
        action->setEnabled(selected >= 1);
}

/*
 * Keeps the panel's mark on a row, repainting only when it changes, and merges it with the
 * button's own state.
 */
#include "suggestion_row.h"

SuggestionRow::SuggestionRow(QWidget *parent)
    : QAbstractButton(parent) {}

void SuggestionRow::setCurrent(bool current) {
    if (current == m_current)
        return;
    m_current = current;
    update();
}

bool SuggestionRow::isHighlighted() const {
    return m_current || isDown() || underMouse() || hasFocus();
}

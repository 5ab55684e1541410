#pragma once

#include <QAbstractButton>

// One entry of a suggestion panel. The panel marks one row as current, the one that Enter or
// Tab takes, and the row shows it as it shows the mouse over it.
class SuggestionRow : public QAbstractButton {
    Q_OBJECT
public:
    explicit SuggestionRow(QWidget *parent = nullptr);

    bool isCurrent() const { return m_current; }
    void setCurrent(bool current);

protected:
    // Pressed, under the mouse, focused or current: the row is drawn highlighted.
    bool isHighlighted() const;

private:
    bool m_current = false;
};

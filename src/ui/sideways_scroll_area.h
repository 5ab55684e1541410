#pragma once

#include <QScrollArea>

// A scroll area for a single row wider than its place (a bar of chips): a mouse wheel, which
// turns up and down, scrolls it sideways, since there is nothing to scroll up or down.
class SidewaysScrollArea : public QScrollArea {
    Q_OBJECT
public:
    using QScrollArea::QScrollArea;

protected:
    void wheelEvent(QWheelEvent *event) override;
};

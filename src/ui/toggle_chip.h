#pragma once

#include "chip.h"

// A filter chip of a set of choices that may be taken together: soft violet with white text
// and a white tick while chosen, an outlined pill with dark text while not. A press flips it.
class ToggleChip : public Chip {
    Q_OBJECT
public:
    explicit ToggleChip(const QString &text, QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int tickSize() const;
};

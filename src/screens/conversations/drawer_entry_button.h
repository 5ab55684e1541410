#pragma once

#include "ui/sheet_menu_row.h"

// A line of the side drawer: an icon in the primary colour and the section's name, pressed by
// mouse, Space or a screen reader's press action. It looks and behaves like a sheet menu line
// that is never the current choice; a line whose section is not available is dimmed.
class DrawerEntryButton : public SheetMenuRow {
    Q_OBJECT
public:
    DrawerEntryButton(const QString &iconName, const QString &label, QWidget *parent = nullptr);

protected:
    void changeEvent(QEvent *event) override;
};

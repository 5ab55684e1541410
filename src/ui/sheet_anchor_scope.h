#pragma once

#include "navigator.h"

#include <QPointer>

// For as long as it lives, the sheets of `navigator` open at `anchor` (see
// Navigator::setSheetAnchor). A fallback anchor yields to one already set: an action started
// from a panel's button keeps that button when it runs through the menu's code.
class SheetAnchorScope {
public:
    enum class Kind { Button, Fallback };

    SheetAnchorScope(Navigator *navigator, QWidget *anchor, Kind kind = Kind::Button)
        : m_navigator(navigator && (kind == Kind::Button || !navigator->sheetAnchor()) ? navigator
                                                                                       : nullptr)
        , m_anchor(anchor) {
        if (m_navigator)
            m_navigator->setSheetAnchor(anchor);
    }
    ~SheetAnchorScope() {
        if (m_navigator && m_navigator->sheetAnchor() == m_anchor)
            m_navigator->setSheetAnchor(nullptr);
    }
    SheetAnchorScope(const SheetAnchorScope &) = delete;
    SheetAnchorScope &operator=(const SheetAnchorScope &) = delete;

private:
    QPointer<Navigator> m_navigator;
    QPointer<QWidget> m_anchor;
};

#pragma once

#include "ui/switch_row.h"

#include <QCoroTask>

// The switch of the composers' spell check in Ajustes: shows the stored value (on until turned
// off) once it is read, unless the agent flipped it first. Storing a flip is the screen's.
class SpellCheckSwitch : public SwitchRow {
    Q_OBJECT
public:
    explicit SpellCheckSwitch(QWidget *parent = nullptr);

private:
    QCoro::Task<> readStored();

    bool m_flipped = false;
};

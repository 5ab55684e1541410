/*
 * Shows the switch as on at once, then replaces that with the stored value when it arrives, unless
 * a toggle came first.
 */
#include "spell_check_switch.h"

#include "services/spell_check.h"

#include <QPointer>

SpellCheckSwitch::SpellCheckSwitch(QWidget *parent)
    : SwitchRow(QStringLiteral("spellcheck"), tr("Verificar ortografia"),
                tr("Sublinhar em vermelho as palavras escritas errado"), parent) {
    setCheckedQuietly(true);
    connect(this, &SwitchRow::toggled, this, [this] { m_flipped = true; });
    readStored();
}

QCoro::Task<> SpellCheckSwitch::readStored() {
    // The switch may be destroyed during the wait, so members are touched afterwards only if this
    // pointer still holds.
    QPointer<SpellCheckSwitch> self(this);
    const bool on = co_await SpellCheck::isEnabled();
    if (self && !m_flipped)
        setCheckedQuietly(on);
}

/*
 * Shows a sideways-scrolling row of chips of which one is chosen: "Todas", or a team. setTeams
 * rebuilds the chips and reapplies the kept selection; a chip toggled by the user updates the
 * selection and then emits teamChosen. A selection set through setSelectedTeam emits nothing.
 */
#include "fila_bar.h"

#include "models/json_values.h"
#include "theme.h"
#include "ui/chip.h"
#include "ui/sideways_scroll_area.h"

#include <QHBoxLayout>

FilaBar::FilaBar(QWidget *parent)
    : QWidget(parent)
    , m_row(new QWidget(this))
    , m_layout(new QHBoxLayout(m_row)) {
    setObjectName(QStringLiteral("filaBar"));
    m_layout->setContentsMargins(12, 8, 12, 8);
    m_layout->setSpacing(8);
    m_layout->addStretch();

    auto *scroll = new SidewaysScrollArea(this);
    scroll->setWidget(m_row);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // The scroll area's height is fixed, so it has to be measured again when the text grows or
    // shrinks.
    connect(Theme::instance(), &Theme::textScaleChanged, this,
            [this, scroll] { scroll->setFixedHeight(m_row->sizeHint().height()); });
}

void FilaBar::setTeams(const QList<QJsonObject> &teams) {
    for (Chip *chip : std::as_const(m_chips))
        delete chip;
    m_chips.clear();
    m_chipTeams.clear();
    addChip(tr("Todas"), std::nullopt);
    for (const QJsonObject &team : teams)
        addChip(JsonValues::textOr(team.value(QStringLiteral("name")), QString()),
                team.value(QStringLiteral("id")).toInteger());
    setSelectedTeam(m_selected);
    if (auto *scroll = findChild<QScrollArea *>())
        scroll->setFixedHeight(m_row->sizeHint().height());
}

// m_chips and m_chipTeams grow together, and an index means the same chip in both. No team id
// stands for all teams.
Chip *FilaBar::addChip(const QString &text, std::optional<qint64> teamId) {
    auto *chip = new Chip(text, m_row);
    chip->setIconName(QStringLiteral("groups"));
    // Inserted before the trailing stretch, which keeps the chips to the left: with one chip
    // present the count is 2, so the next goes to index 1.
    m_layout->insertWidget(m_layout->count() - 1, chip);
    m_chips.append(chip);
    m_chipTeams.append(teamId);
    // Toggled, not clicked: a screen reader's toggle action chooses as a tap does.
    connect(chip, &Chip::toggled, this, [this, chip, teamId](bool checked) {
        // Changes made by setSelectedTeam also send toggled and must not be taken for a user's
        // choice.
        if (m_syncing)
            return;
        if (!checked) {
            // The selected chip stays selected: one is always chosen.
            const QSignalBlocker quiet(chip);
            // With signals on, this would run the handler again and announce the same team as
            // newly chosen.
            chip->setChecked(true);
            return;
        }
        // The other chips are unchecked before listeners hear of the choice.
        setSelectedTeam(teamId);
        emit teamChosen(teamId);
    });
    return chip;
}

void FilaBar::setSelectedTeam(std::optional<qint64> teamId) {
    m_selected = teamId;
    m_syncing = true;
    for (int i = 0; i < m_chips.size(); ++i)
        m_chips[i]->setChecked(m_chipTeams[i] == teamId);
    m_syncing = false;
}

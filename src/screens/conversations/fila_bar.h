#pragma once

#include <QJsonObject>
#include <QList>
#include <QWidget>

#include <optional>

class Chip;
class QHBoxLayout;

// The filter by team above the tabs: "Todas" and one chip per team, in a row that scrolls
// sideways.
class FilaBar : public QWidget {
    Q_OBJECT
public:
    explicit FilaBar(QWidget *parent = nullptr);

    void setTeams(const QList<QJsonObject> &teams);
    void setSelectedTeam(std::optional<qint64> teamId);
    QList<Chip *> chips() const { return m_chips; }

signals:
    // None for "Todas".
    void teamChosen(std::optional<qint64> teamId);

private:
    Chip *addChip(const QString &text, std::optional<qint64> teamId);

    QWidget *m_row;
    QHBoxLayout *m_layout;
    QList<Chip *> m_chips;
    QList<std::optional<qint64>> m_chipTeams;
    std::optional<qint64> m_selected;
    // The chips are being set to the selection, not chosen.
    bool m_syncing = false;
};

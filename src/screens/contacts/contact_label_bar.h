#pragma once

#include <QList>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <optional>

class Chip;
class LabelPalette;
class QHBoxLayout;
class QScrollArea;

// The filter of the contacts list by label: "Todos" and one chip per label title, in a row
// that scrolls sideways. Hidden while there are no labels.
class ContactLabelBar : public QWidget {
    Q_OBJECT
public:
    explicit ContactLabelBar(QWidget *parent = nullptr);

    void setLabels(const QStringList &labels);
    // The account's label colours, as dots on the chips.
    void setPalette(LabelPalette *palette);
    // None selects "Todos".
    void setSelectedLabel(const std::optional<QString> &label);
    QList<Chip *> chips() const { return m_chips; }

signals:
    // None for "Todos".
    void labelChosen(const std::optional<QString> &label);

private:
    void addChip(const QString &text, const std::optional<QString> &label);
    void colourChips();

    QScrollArea *m_scroll;
    QWidget *m_row;
    QHBoxLayout *m_layout;
    QList<Chip *> m_chips;
    QList<std::optional<QString>> m_chipLabels;
    std::optional<QString> m_selected;
    bool m_settingChips = false;
    QPointer<LabelPalette> m_palette;
};

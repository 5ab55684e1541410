#include "contact_label_bar.h"

#include "session/label_palette.h"
#include "theme.h"
#include "ui/chip.h"
#include "ui/label_colour.h"

#include <QHBoxLayout>
#include <QScopedValueRollback>
#include <QScrollArea>

ContactLabelBar::ContactLabelBar(QWidget *parent)
    : QWidget(parent)
    , m_scroll(new QScrollArea(this))
    , m_row(new QWidget)
    , m_layout(new QHBoxLayout(m_row)) {
    setObjectName(QStringLiteral("contactLabelBar"));
    m_layout->setContentsMargins(12, 4, 12, 8);
    m_layout->setSpacing(8);
    // The stretch stays the last item of the row and keeps the chips to the left; addChip relies
    // on it being there.
    m_layout->addStretch();

    m_scroll->setWidget(m_row);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_scroll->viewport()->setAutoFillBackground(false);
    m_row->setAutoFillBackground(false);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_scroll);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // The scroll area has a fixed height taken from the chips, so it must be measured again when
    // the text size changes.
    connect(Theme::instance(), &Theme::textScaleChanged, this,
            [this] { m_scroll->setFixedHeight(m_row->sizeHint().height()); });
    hide();
}

void ContactLabelBar::setLabels(const QStringList &labels) {
    qDeleteAll(m_chips);
    m_chips.clear();
    m_chipLabels.clear();
    if (!labels.isEmpty()) {
        addChip(tr("Todos"), std::nullopt);
        for (const QString &label : labels)
            addChip(label, label);
    }
    // New chips start without the earlier choice, so it is applied again. If its label is no
    // longer listed, no chip is checked, though m_selected keeps it.
    setSelectedLabel(m_selected);
    colourChips();
    m_scroll->setFixedHeight(m_row->sizeHint().height());
    setVisible(!labels.isEmpty());
}

void ContactLabelBar::setPalette(LabelPalette *palette) {
    if (m_palette)
        disconnect(m_palette, nullptr, this, nullptr);
    m_palette = palette;
    if (palette)
        connect(palette, &LabelPalette::changed, this, &ContactLabelBar::colourChips);
    colourChips();
}

void ContactLabelBar::colourChips() {
    for (qsizetype i = 0; i < m_chips.size(); ++i) {
        const QString colour =
            m_palette && m_chipLabels[i] ? m_palette->colourOf(*m_chipLabels[i]) : QString();
        m_chips[i]->setDotColor(colour.isEmpty() ? QColor() : LabelColour::chip(colour).background);
    }
}

void ContactLabelBar::addChip(const QString &text, const std::optional<QString> &label) {
    auto *chip = new Chip(text, m_row);
    // Inserts before the stretch: with only the stretch, count is 1 and the chip goes to 0; the
    // next one goes to 1.
    m_layout->insertWidget(m_layout->count() - 1, chip);
    m_chips.append(chip);
    m_chipLabels.append(label);
    // Toggled, not clicked: a screen reader's toggle action flips a chip without a click, and
    // must choose its label as a press does. The bar's own checking is not a choice.
    connect(chip, &Chip::toggled, this, [this, label] {
        if (m_settingChips)
            return;
        // Pressing the chosen chip again unchecks it; this checks it again, so one choice stays
        // selected.
        setSelectedLabel(label);
        emit labelChosen(label);
    });
}

void ContactLabelBar::setSelectedLabel(const std::optional<QString> &label) {
    m_selected = label;
    // Each setChecked below can fire toggled; the flag keeps those from being emitted as choices
    // and returns to its former value on leaving.
    const QScopedValueRollback settling(m_settingChips, true);
    for (qsizetype i = 0; i < m_chips.size(); ++i)
        m_chips[i]->setChecked(m_chipLabels[i] == label);
}

#include "sheet_menu.h"

#include "navigator.h"
#include "sheet_menu_row.h"

#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QVariant>

namespace SheetMenu {

QCoro::Task<std::optional<int>> choose(Navigator *navigator, const QString &title,
                                       const QList<SheetOption> &options) {
    auto *sheet = new QWidget;
    sheet->setAccessibleName(title);
    auto *layout = new QVBoxLayout(sheet);
    layout->setContentsMargins(0, 12, 0, 16);
    layout->setSpacing(4);

    // A grip at the top says that this is a sheet which a tap outside closes.
    auto *grip = new QWidget(sheet);
    grip->setFixedSize(36, 4);
    grip->setAttribute(Qt::WA_StyledBackground);
    grip->setStyleSheet(
        QStringLiteral("background: %1; border-radius: 2px;").arg(Theme::mutedGrey.name()));
    layout->addWidget(grip, 0, Qt::AlignHCenter);

    if (!title.isEmpty()) {
        auto *heading = new QLabel(title, sheet);
        heading->setObjectName(QStringLiteral("sheetTitle"));
        heading->setWordWrap(true);
        heading->setContentsMargins(24, 12, 24, 8);
        heading->setStyleSheet(QStringLiteral("color: %1;").arg(Theme::darkInk.name()));
        Theme::setFontRole(heading, FontRole::Title);
        layout->addWidget(heading);
    }

    // Long lists (agents, teams) scroll inside the sheet; short ones take just their height.
    auto *rows = new QWidget;
    auto *rowLayout = new QVBoxLayout(rows);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    rowLayout->setSpacing(0);
    auto *scroll = new QScrollArea(sheet);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget"
                                         " { background: transparent; }"));
    layout->addWidget(scroll);

    // The focus starts on the current choice, else on the first row.
    QWidget *focus = nullptr;
    bool focusSelected = false;
    for (int index = 0; index < options.size(); ++index) {
        const SheetOption &option = options[index];
        auto *row =
            new SheetMenuRow(option.iconName, option.iconColor, option.text, option.selected, rows);
        QObject::connect(row, &SheetMenuRow::clicked, sheet, [navigator, sheet, index] {
            if (navigator->top() == sheet)
                navigator->pop(index);
        });
        rowLayout->addWidget(row);
        if (!focus || (option.selected && !focusSelected)) {
            focus = row;
            focusSelected = option.selected;
        }
    }

    // Set once full: the scroll area takes its wanted height from the rows it holds then.
    scroll->setWidget(rows);

    auto pending = navigator->showSheet(sheet);
    if (focus)
        focus->setFocus(Qt::PopupFocusReason);
    const QVariant result = co_await pending;
    if (!result.isValid())
        co_return std::nullopt;
    co_return result.toInt();
}

} // namespace SheetMenu

#include "sheet_frame.h"

#include "theme.h"

#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

SheetFrame::SheetFrame(const QString &title, QWidget *parent)
    : QWidget(parent)
    , m_scroll(new QScrollArea(this))
    , m_rowLayout(new QVBoxLayout) {
    setAccessibleName(title);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 12, 0, 16);
    layout->setSpacing(4);

    // A grip at the top says that this is a sheet which a tap outside closes.
    auto *grip = new QWidget(this);
    grip->setObjectName(gripName());
    grip->setFixedSize(36, 4);
    grip->setAttribute(Qt::WA_StyledBackground);
    grip->setStyleSheet(
        QStringLiteral("background: %1; border-radius: 2px;").arg(Theme::mutedGrey.name()));
    layout->addWidget(grip, 0, Qt::AlignHCenter);

    if (!title.isEmpty()) {
        auto *heading = new QLabel(title, this);
        heading->setObjectName(QStringLiteral("sheetTitle"));
        // Titles may carry a name from the server: never read as markup.
        heading->setTextFormat(Qt::PlainText);
        heading->setWordWrap(true);
        heading->setContentsMargins(24, 12, 24, 8);
        heading->setStyleSheet(QStringLiteral("color: %1;").arg(Theme::darkInk.name()));
        Theme::setFontRole(heading, FontRole::Title);
        layout->addWidget(heading);
    }

    auto *rows = new QWidget;
    rows->setLayout(m_rowLayout);
    m_rowLayout->setContentsMargins(0, 0, 0, 0);
    m_rowLayout->setSpacing(0);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The scroll area asks for the height of its rows, so the sheet grows with them up to the
    // limit the navigator sets.
    m_scroll->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    m_scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget"
                                           " { background: transparent; }"));
    m_scroll->setWidget(rows);
    layout->addWidget(m_scroll);
}

void SheetFrame::addRow(QWidget *row) {
    m_rowLayout->addWidget(row);
    m_scroll->updateGeometry();
}

#include "empty_tab.h"

#include "theme.h"
#include "ui/icons.h"

#include <QLabel>
#include <QVBoxLayout>

EmptyTab::EmptyTab(QWidget *parent)
    : QScrollArea(parent) {
    setObjectName(QStringLiteral("emptyTab"));
    auto *page = new QWidget(this);
    auto *text = new QLabel(tr("Nenhuma conversa nesse filtro"), page);
    text->setAlignment(Qt::AlignCenter);
    text->setWordWrap(true);
    text->setStyleSheet(QStringLiteral("color: %1;").arg(Theme::mutedGrey.name()));
    Theme::setFontRole(text, FontRole::BodyLarge);
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(12);
    layout->addStretch();
    layout->addWidget(new IconLabel(QStringLiteral("forum"), Theme::mutedGrey, 64, page), 0,
                      Qt::AlignHCenter);
    layout->addWidget(text);
    layout->addStretch(2);
    setWidget(page);
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
}

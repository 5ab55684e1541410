/*
 * Stacks two pages in a scroll area, an empty notice and a load error, and shows one at a time.
 * setFailed picks the page, and the error page's retry request is passed on as this widget's own
 * signal.
 */
#include "empty_tab.h"

#include "theme.h"
#include "ui/icons.h"
#include "ui/load_error_view.h"

#include <QLabel>
#include <QStackedWidget>
#include <QVBoxLayout>

EmptyTab::EmptyTab(QWidget *parent)
    : QScrollArea(parent)
    , m_pages(new QStackedWidget(this))
    , m_nothing(new QWidget(m_pages))
    , m_error(new LoadErrorView(tr("Não foi possível carregar as conversas"), m_pages)) {
    setObjectName(QStringLiteral("emptyTab"));
    auto *text = new QLabel(tr("Nenhuma conversa nesse filtro"), m_nothing);
    text->setAlignment(Qt::AlignCenter);
    text->setWordWrap(true);
    text->setStyleSheet(QStringLiteral("color: %1;").arg(Theme::mutedGrey.name()));
    Theme::setFontRole(text, FontRole::BodyLarge);
    auto *layout = new QVBoxLayout(m_nothing);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(12);
    layout->addStretch();
    layout->addWidget(new IconLabel(QStringLiteral("forum"), Theme::mutedGrey, 64, m_nothing), 0,
                      Qt::AlignHCenter);
    layout->addWidget(text);
    // Twice the stretch of the top: of 300 spare pixels, 100 go above and 200 below, so the notice
    // sits above the middle.
    layout->addStretch(2);

    // The first page added becomes the current one, so a new tab starts as not failed.
    m_pages->addWidget(m_nothing);
    m_pages->addWidget(m_error);
    connect(m_error, &LoadErrorView::retryRequested, this, &EmptyTab::retryRequested);
    setWidget(m_pages);
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
}

void EmptyTab::setFailed(bool failed) {
    m_pages->setCurrentWidget(failed ? static_cast<QWidget *>(m_error) : m_nothing);
}

// The current page is the only record of the state.
bool EmptyTab::isFailed() const {
    return m_pages->currentWidget() == m_error;
}

/*
 * Stacks a spinner, a text and the caller's content, and switches between them from two flags, so
 * that a screen keeps no page state of its own.
 */
#include "admin_pages.h"

#include "theme.h"
#include "ui/spinner.h"

#include <QLabel>
#include <QVBoxLayout>

AdminPages::AdminPages(const QString &emptyText, QWidget *content, QWidget *parent)
    : QStackedWidget(parent)
    , m_spinnerPage(new QWidget)
    , m_empty(new QLabel(emptyText))
    , m_content(content) {
    auto *spinnerLayout = new QVBoxLayout(m_spinnerPage);
    spinnerLayout->addWidget(new Spinner, 0, Qt::AlignCenter);

    m_empty->setObjectName(QStringLiteral("emptyText"));
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setWordWrap(true);
    m_empty->setContentsMargins(24, 24, 24, 24);
    m_empty->setStyleSheet(QStringLiteral("color: %1;").arg(Theme::mutedGrey.name()));
    Theme::setFontRole(m_empty, FontRole::BodyLarge);

    addWidget(m_spinnerPage);
    addWidget(m_empty);
    addWidget(m_content);
    show(true, false);
}

// Loading is asked first, so show(true, true) gives the spinner. When the label has no text,
// show(false, true) falls through to the content.
void AdminPages::show(bool loading, bool empty) {
    QWidget *page = m_content;
    if (loading)
        page = m_spinnerPage;
    else if (empty && !m_empty->text().isEmpty())
        page = m_empty;
    setCurrentWidget(page);
}

// Installs a new layout on the screen, which must not have one yet, and gives the pages all the
// height the bar leaves.
void AdminPages::fillScreen(QWidget *screen, QWidget *bar) {
    auto *layout = new QVBoxLayout(screen);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(this, 1);
}

/*
 * Switches a stack between a spinner, a retry view and a scrolled form, with the current widget as
 * the sole record of the state, which page() reads back. The scroll area owns the form, so form()
 * is null until the first showForm().
 */
#include "form_load_pages.h"

#include "ui/load_error_view.h"
#include "ui/spinner.h"

#include <QScrollArea>
#include <QVBoxLayout>

FormLoadPages::FormLoadPages(QWidget *parent)
    : QStackedWidget(parent)
    , m_loading(new QWidget)
    , m_error(new LoadErrorView(tr("Não foi possível carregar.")))
    , m_scroll(new QScrollArea) {
    auto *loadingLayout = new QVBoxLayout(m_loading);
    loadingLayout->addWidget(new Spinner, 0, Qt::AlignCenter);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The page shows the screen's own background through it.
    m_scroll->viewport()->setAutoFillBackground(false);
    // The first widget added becomes the current one, so a new stack starts on the spinner.
    addWidget(m_loading);
    addWidget(m_error);
    addWidget(m_scroll);
    connect(m_error, &LoadErrorView::retryRequested, this, &FormLoadPages::retryRequested);
}

FormLoadPages::Page FormLoadPages::page() const {
    if (currentWidget() == m_error)
        return Page::Failed;
    return currentWidget() == m_scroll ? Page::Form : Page::Loading;
}

void FormLoadPages::showLoading() {
    setCurrentWidget(m_loading);
}

void FormLoadPages::showFailed() {
    setCurrentWidget(m_error);
}

void FormLoadPages::showForm(QWidget *form) {
    // Passing the form already shown skips this block, which would otherwise delete it first.
    if (form != m_scroll->widget()) {
        form->setAutoFillBackground(false);
        delete m_scroll->takeWidget();
        m_scroll->setWidget(form);
    }
    setCurrentWidget(m_scroll);
}

QWidget *FormLoadPages::form() const {
    return m_scroll->widget();
}

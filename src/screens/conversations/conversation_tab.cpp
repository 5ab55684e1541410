/*
 * Switches one conversation tab between three stacked pages: the spinner, the list, and one page
 * for both empty and failed. setLoading and setFailed store a flag and call updatePage, which
 * chooses the page from the flags and the model's counts. Nothing here listens to the model, so
 * whoever changes its rows has to call updatePage.
 */
#include "conversation_tab.h"

#include "empty_tab.h"
#include "hover_order_hold.h"
#include "ui/page_loader.h"
#include "ui/spinner.h"
#include "widgets/conversation_list_model.h"
#include "widgets/conversation_list_view.h"

#include <QApplication>
#include <QStackedLayout>
#include <QVBoxLayout>

ConversationTab::ConversationTab(QWidget *parent)
    : QWidget(parent)
    , m_model(new ConversationListModel(this))
    , m_view(new ConversationListView)
    , m_refreshable(new RefreshableList(m_view, this))
    , m_pager(new PageLoader(m_view, this))
    , m_spinner(new Spinner)
    , m_spinnerPage(new QWidget(this))
    , m_pages(new QStackedLayout(this)) {
    m_view->setModel(m_model);
    new HoverOrderHold(m_view->viewport(), m_model);
    auto *spinnerLayout = new QVBoxLayout(m_spinnerPage);
    spinnerLayout->addWidget(m_spinner, 0, Qt::AlignCenter);
    m_pages->addWidget(m_spinnerPage);
    m_pages->addWidget(m_refreshable);
    updatePage();
}

// Most tabs have rows: the empty page is built when a tab first needs it.
RefreshableList *ConversationTab::emptyRefreshable() {
    if (!m_emptyRefreshable) {
        m_empty = new EmptyTab;
        m_emptyRefreshable = new RefreshableList(m_empty, this);
        // A refresh set before this page existed was only stored, so it is handed over now.
        m_emptyRefreshable->setRefresh(m_refresh);
        m_pages->addWidget(m_emptyRefreshable);
        connect(m_empty, &EmptyTab::retryRequested, m_emptyRefreshable, &RefreshableList::refresh);
    }
    return m_emptyRefreshable;
}

EmptyTab *ConversationTab::emptyPage() {
    // m_empty is null until this call has built the page.
    emptyRefreshable();
    return m_empty;
}

void ConversationTab::setRefresh(const RefreshableList::Refresh &refresh) {
    m_refresh = refresh;
    m_refreshable->setRefresh(refresh);
    if (m_emptyRefreshable)
        m_emptyRefreshable->setRefresh(refresh);
}

void ConversationTab::setLoading(bool loading) {
    m_loading = loading;
    updatePage();
}

void ConversationTab::setFailed(bool failed) {
    m_failed = failed;
    updatePage();
}

void ConversationTab::updatePage() {
    // The keyboard stays in the tab when its page changes, so that F5 still reaches it.
    const QWidget *focused = QApplication::focusWidget();
    // Read before the switch, because hiding the page that holds the focus moves the focus away.
    const bool hadFocus = focused && isAncestorOf(focused);
    QWidget *before = m_pages->currentWidget();
    QWidget *focusTarget = nullptr;
    // The spinner and the failure need totalCount() to be 0, the empty page only rowCount(). With
    // 20 in total and 0 rows, the tab shows Empty even while both flags are set.
    if (m_loading && m_model->totalCount() == 0) {
        m_pages->setCurrentWidget(m_spinnerPage);
        focusTarget = m_spinnerPage;
    } else if (m_model->rowCount() == 0) {
        emptyPage()->setFailed(m_failed && m_model->totalCount() == 0);
        m_pages->setCurrentWidget(m_emptyRefreshable);
        focusTarget = m_empty;
    } else {
        m_pages->setCurrentWidget(m_refreshable);
        focusTarget = m_view;
    }
    // An update in a tab without the focus must not pull the keyboard away from another widget.
    if (hadFocus && m_pages->currentWidget() != before)
        focusTarget->setFocus();
}

ConversationTab::Page ConversationTab::page() const {
    const QWidget *current = m_pages->currentWidget();
    if (current == m_refreshable)
        return Page::List;
    // The null check matters: before the empty page is built, a null current page would equal
    // m_emptyRefreshable, and m_empty would be dereferenced as null.
    if (current && current == m_emptyRefreshable)
        return m_empty->isFailed() ? Page::Failed : Page::Empty;
    return Page::Spinner;
}

#include "conversation_tab.h"

#include "empty_tab.h"
#include "ui/page_loader.h"
#include "ui/refreshable_list.h"
#include "ui/spinner.h"
#include "widgets/conversation_list_model.h"
#include "widgets/conversation_list_view.h"

#include <QStackedLayout>
#include <QVBoxLayout>

ConversationTab::ConversationTab(QWidget *parent)
    : QWidget(parent)
    , m_model(new ConversationListModel(this))
    , m_view(new ConversationListView)
    , m_refreshable(new RefreshableList(m_view, this))
    , m_pager(new PageLoader(m_view, this))
    , m_spinner(new Spinner)
    , m_empty(new EmptyTab(this))
    , m_pages(new QStackedLayout(this)) {
    m_view->setModel(m_model);
    auto *spinnerPage = new QWidget(this);
    auto *spinnerLayout = new QVBoxLayout(spinnerPage);
    spinnerLayout->addWidget(m_spinner, 0, Qt::AlignCenter);
    m_pages->addWidget(spinnerPage);
    m_pages->addWidget(m_refreshable);
    m_pages->addWidget(m_empty);
    updatePage();
}

void ConversationTab::setLoading(bool loading) {
    m_loading = loading;
    updatePage();
}

void ConversationTab::updatePage() {
    if (m_loading && m_model->totalCount() == 0)
        m_pages->setCurrentIndex(0);
    else if (m_model->rowCount() == 0)
        m_pages->setCurrentWidget(m_empty);
    else
        m_pages->setCurrentWidget(m_refreshable);
}

ConversationTab::Page ConversationTab::page() const {
    switch (m_pages->currentIndex()) {
    case 0:
        return Page::Spinner;
    case 1:
        return Page::List;
    default:
        return Page::Empty;
    }
}

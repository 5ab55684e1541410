#pragma once

#include "ui/refreshable_list.h"

#include <QJsonObject>
#include <QWidget>

class ConversationListModel;
class ConversationListView;
class EmptyTab;
class PageLoader;
class QStackedLayout;
class Spinner;

// The content of one conversation tab: a spinner while its first page loads,
// the list of conversations (scrolling near its end loads the next page, unless a
// search narrows it), the empty page when nothing is left to show, or the load-error
// view when nothing could be read. Pull or F5 reloads this tab from the list and from
// the empty and error pages alike.
class ConversationTab : public QWidget {
    Q_OBJECT
public:
    explicit ConversationTab(QWidget *parent = nullptr);

    ConversationListModel *model() const { return m_model; }
    ConversationListView *view() const { return m_view; }
    // The list's pull; the empty and error pages have their own, running the same refresh.
    RefreshableList *refreshable() const { return m_refreshable; }
    RefreshableList *emptyRefreshable();
    EmptyTab *emptyPage();
    PageLoader *pager() const { return m_pager; }

    void setRefresh(const RefreshableList::Refresh &refresh);
    void setLoading(bool loading);
    bool isLoading() const { return m_loading; }
    // Whether the last reload failed: with no row to show, the tab then says so.
    void setFailed(bool failed);
    // Call after every change of the model's rows.
    void updatePage();

    enum class Page { Spinner, List, Empty, Failed };
    Page page() const;

private:
    ConversationListModel *m_model;
    ConversationListView *m_view;
    RefreshableList *m_refreshable;
    PageLoader *m_pager;
    Spinner *m_spinner;
    QWidget *m_spinnerPage;
    EmptyTab *m_empty = nullptr;
    RefreshableList *m_emptyRefreshable = nullptr;
    RefreshableList::Refresh m_refresh;
    QStackedLayout *m_pages;
    bool m_loading = true;
    bool m_failed = false;
};

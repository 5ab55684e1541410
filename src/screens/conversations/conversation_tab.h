#pragma once

#include <QJsonObject>
#include <QWidget>

class ConversationListModel;
class ConversationListView;
class EmptyTab;
class PageLoader;
class QStackedLayout;
class RefreshableList;
class Spinner;

// The content of one conversation tab: a spinner while its first page loads,
// the list of conversations (pull or F5 reloads this tab; scrolling near its end
// loads the next page, unless a search narrows it), or the empty page when
// nothing is left to show.
class ConversationTab : public QWidget {
    Q_OBJECT
public:
    explicit ConversationTab(QWidget *parent = nullptr);

    ConversationListModel *model() const { return m_model; }
    ConversationListView *view() const { return m_view; }
    RefreshableList *refreshable() const { return m_refreshable; }
    PageLoader *pager() const { return m_pager; }

    void setLoading(bool loading);
    bool isLoading() const { return m_loading; }
    // Call after every change of the model's rows.
    void updatePage();

    enum class Page { Spinner, List, Empty };
    Page page() const;

private:
    ConversationListModel *m_model;
    ConversationListView *m_view;
    RefreshableList *m_refreshable;
    PageLoader *m_pager;
    Spinner *m_spinner;
    EmptyTab *m_empty;
    QStackedLayout *m_pages;
    bool m_loading = true;
};

#pragma once

#include "newest_load.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>

#include <functional>
#include <optional>

class ListTail;
class QAbstractItemView;

// The pages of one list view, read from the server as the agent scrolls: a reload starts again
// from page 1, and the next page loads when the view's end comes near. A list may be read from
// several paged sources in turn (the open conversations of a label, then its pending ones).
//
// Only the newest load's answers are shown: a next page that lands after a reload started is
// dropped, never appended to the new list. A row whose id was already shown since the reload
// (it moved to a later page meanwhile) is shown once.
class PageLoader : public QObject {
    Q_OBJECT
public:
    struct Page {
        QList<QJsonObject> rows;
        QJsonObject meta;  // the reply's, for counts
        bool full = false; // as many rows as a page holds: another page may follow
    };
    // Reads one page (1-based) of one source.
    using Fetch = std::function<QCoro::Task<Page>(int page)>;
    // Shows a page's rows, less those already shown: `first` when they replace the list.
    using Show = std::function<void(const Page &page, bool first)>;
    // Cancelled: the client that read it went (the list is being read again elsewhere).
    // TokenRefused: failed because the server no longer accepts the account's token.
    enum class Outcome { Shown, Failed, Superseded, Cancelled, TokenRefused };

    // Watches the end of `view`, which outlives it.
    PageLoader(QAbstractItemView *view, QObject *parent);

    void setShow(Show show);

    // Page 1 of the first source; the sources then serve every next page until the next
    // reload that succeeds. A failed reload leaves the list and its paging as they were.
    QCoro::Task<Outcome> reload(QList<Fetch> sources);
    // The next page, unless one is loading, a reload runs, paging is paused, or the last page
    // has come.
    QCoro::Task<> loadMore();
    // While paused, the view's end brings no page (a next page already on its way still
    // comes); resuming looks at the end again.
    void setPaused(bool paused);

    bool hasMore() const { return m_next.has_value(); }
    bool isReloading() const { return m_reloading; }
    bool isLoadingMore() const { return m_loadingMore; }
    ListTail *tail() const;

signals:
    // A next page ended: shown, failed or dropped.
    void moreFinished();

private:
    struct Cursor {
        qsizetype source = 0;
        int page = 1;
    };
    struct Step {
        Page page;
        std::optional<Cursor> next;
    };

    // Reads from `from` on until a full page, or until the last source has ended.
    static QCoro::Task<Step> fetchStep(QList<Fetch> sources, Cursor from);
    // The rows not shown yet since the reload, which are then counted as shown.
    Page unseen(Page page);
    void setLoadingMore(bool loading);
    // Whether the view's end is near now that the rows have changed.
    void lookAgain();

    QPointer<ListTail> m_tail; // the view's, gone with it
    Show m_show;
    NewestLoad m_loads;
    QList<Fetch> m_sources;
    std::optional<Cursor> m_next;
    QSet<qint64> m_shown;
    bool m_reloading = false;
    bool m_loadingMore = false;
    bool m_paused = false;
};

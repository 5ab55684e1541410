#include "page_loader.h"

#include "list_tail.h"
#include "models/json_values.h"
#include "services/api_errors.h"

PageLoader::PageLoader(QAbstractItemView *view, QObject *parent)
    : QObject(parent)
    , m_tail(new ListTail(view)) {
    connect(m_tail, &ListTail::reached, this, [this] { loadMore(); });
}

ListTail *PageLoader::tail() const {
    return m_tail;
}

void PageLoader::setShow(Show show) {
    m_show = std::move(show);
}

QCoro::Task<PageLoader::Step> PageLoader::fetchStep(QList<Fetch> sources, Cursor from) {
    Step step;
    Cursor cursor = from;
    while (cursor.source < sources.size()) {
        auto pending = sources.at(cursor.source)(cursor.page);
        const Page page = co_await pending;
        step.page.rows += page.rows;
        step.page.meta = page.meta;
        if (page.full) {
            step.next = Cursor{cursor.source, cursor.page + 1};
            break;
        }
        cursor = Cursor{cursor.source + 1, 1};
    }
    co_return step;
}

QCoro::Task<PageLoader::Outcome> PageLoader::reload(QList<Fetch> sources) {
    QPointer self(this);
    const quint64 ticket = m_loads.start();
    m_reloading = true;
    // A next page still on its way belongs to the list this reload replaces.
    setLoadingMore(false);
    std::optional<Step> step;
    bool cancelled = false;
    bool tokenRefused = false;
    try {
        auto pending = fetchStep(sources, Cursor{});
        step = co_await pending;
    } catch (const RequestCancelled &) {
        // The list stays as it was; the load belonged to a client that is gone.
        cancelled = true;
    } catch (const TokenRefused &) {
        tokenRefused = true;
    } catch (const std::exception &) {
        // The list stays as it was.
    }
    if (!self || !m_loads.isCurrent(ticket))
        co_return Outcome::Superseded;
    m_reloading = false;
    if (cancelled)
        co_return Outcome::Cancelled;
    if (tokenRefused)
        co_return Outcome::TokenRefused;
    if (!step)
        co_return Outcome::Failed;
    m_sources = sources;
    m_next = step->next;
    m_shown.clear();
    if (m_show)
        m_show(unseen(step->page), true);
    lookAgain();
    co_return Outcome::Shown;
}

QCoro::Task<> PageLoader::loadMore() {
    if (m_reloading || m_loadingMore || m_paused || !m_next)
        co_return;
    QPointer self(this);
    const quint64 ticket = m_loads.current();
    setLoadingMore(true);
    std::optional<Step> step;
    try {
        auto pending = fetchStep(m_sources, *m_next);
        step = co_await pending;
    } catch (const std::exception &) {
        // Nothing changes; the next time the end comes near, the same page is asked again.
    }
    if (!self)
        co_return;
    if (m_loads.isCurrent(ticket)) {
        setLoadingMore(false);
        if (step) {
            m_next = step->next;
            if (m_show)
                m_show(unseen(step->page), false);
            // Rows that were all shown before, or hidden by a local search, leave the end
            // where it was: look again rather than wait for a scroll.
            lookAgain();
        }
    }
    emit moreFinished();
}

void PageLoader::setPaused(bool paused) {
    m_paused = paused;
    if (!paused)
        lookAgain();
}

PageLoader::Page PageLoader::unseen(Page page) {
    page.rows.removeIf([this](const QJsonObject &row) {
        const std::optional<qint64> id = JsonValues::integer(row.value(QLatin1String("id")));
        if (!id)
            return false;
        if (m_shown.contains(*id))
            return true;
        m_shown.insert(*id);
        return false;
    });
    return page;
}

void PageLoader::setLoadingMore(bool loading) {
    m_loadingMore = loading;
    if (m_tail)
        m_tail->setBusy(loading);
}

void PageLoader::lookAgain() {
    if (m_tail)
        m_tail->checkSoon();
}

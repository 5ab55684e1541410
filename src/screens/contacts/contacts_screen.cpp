/*
 * Builds the contact list page and runs its loads. Typing, a label chip and the return from a
 * contact's screen all end in _load, which picks one source from the selected label or the query
 * and gives it to the pager, whose callback fills the model. _loading and the model's row count
 * alone decide which of the three stacked pages render() shows. Label and search text exclude each
 * other: when one starts a load, the other is cleared. The coroutines hold a QPointer to the
 * screen and test it after each wait, since the screen can be destroyed meanwhile.
 */
#include "contacts_screen.h"

#include "contact_label_bar.h"
#include "contact_screen.h"
#include "screens/common/list_sources.h"
#include "screens/common/screen_navigation.h"
#include "services/chatwoot_api.h"
#include "services/chatwoot_cable.h"
#include "session/account_session.h"
#include "theme.h"
#include "ui/app_bar.h"
#include "ui/icons.h"
#include "ui/navigator.h"
#include "ui/page_loader.h"
#include "ui/spinner.h"
#include "widgets/contact_list_model.h"
#include "widgets/contact_row_delegate.h"

#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

ContactsScreen::ContactsScreen(ChatwootApi *api, const ServerConfig &server, qint64 accountId,
                               ChatwootCable *cable, bool canDelete, QWidget *parent)
    : QWidget(parent)
    , m_api(api)
    , m_server(server)
    , m_accountId(accountId)
    , m_cable(cable)
    , m_canDelete(canDelete)
    , m_search(new QLineEdit(this))
    , m_labelBar(new ContactLabelBar(this))
    , m_pages(new QStackedWidget(this))
    , m_spinner(new Spinner)
    , m_empty(new QLabel(tr("Nenhum contato encontrado")))
    , m_view(new QListView)
    , m_model(new ContactListModel(this))
    , m_pager(new PageLoader(m_view, this))
    , m_searchTimer(new QTimer(this)) {
    // A null api leaves m_reads null, and _load and _loadLabels return at once on that.
    m_reads = api ? api->scopedTo(this) : nullptr;
    auto *bar = new AppBar(tr("Contatos"), this);
    ScreenNavigation::addBackWhenStacked(bar, this);

    m_search->setObjectName(QStringLiteral("contactSearch"));
    m_search->setPlaceholderText(tr("Buscar por nome ou telefone…"));
    m_search->setAccessibleName(tr("Buscar por nome ou telefone…"));
    m_search->addAction(Icons::icon(QStringLiteral("search"), Theme::primary),
                        QLineEdit::LeadingPosition);
    m_search->setClearButtonEnabled(false);
    // Only the agent's edits search; text set from code does not.
    connect(m_search, &QLineEdit::textEdited, this, &ContactsScreen::_onSearch);

    // Each keystroke restarts the wait, so a burst of typing gives one load: with 400 ms, keys at
    // 0, 200 and 500 ms search once, at 900 ms.
    m_searchTimer->setSingleShot(true);
    m_searchTimer->setInterval(searchDelayMs);
    // The label is dropped before the load because _load prefers a label to a query and would
    // otherwise ignore the typed text. Deleting the last character comes through here too and
    // loads the full list.
    connect(m_searchTimer, &QTimer::timeout, this, [this] {
        _selectedLabel.reset();
        m_labelBar->setSelectedLabel(_selectedLabel);
        _load(_pendingSearch);
    });
    connect(m_labelBar, &ContactLabelBar::labelChosen, this, &ContactsScreen::onLabelChosen);
    if (AccountSession *session = AccountSession::owning(api))
        m_labelBar->setPalette(session->labelPalette());

    m_empty->setObjectName(QStringLiteral("contactsEmpty"));
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setStyleSheet(QStringLiteral("color: %1;").arg(Theme::mutedGrey.name()));
    m_view->setModel(m_model);
    m_view->setItemDelegate(new ContactRowDelegate(m_view));
    // The view takes one row's size for all of them instead of measuring each, which holds only
    // while the delegate gives every row the same height.
    m_view->setUniformItemSizes(true);
    m_view->setFrameShape(QFrame::NoFrame);
    m_view->setMouseTracking(true);
    m_view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setAccessibleName(tr("Contatos"));
    m_view->viewport()->setAutoFillBackground(false);
    m_view->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    const auto open = [this](const QModelIndex &index) {
        _openContact(index.data(ContactListModel::ContactRole).toJsonObject());
    };
    // Enter arrives as activated, and where the style activates on a click, one click sends both
    // signals. _openContact sets _opening before it first waits, so the second call returns.
    connect(m_view, &QListView::clicked, this, open);
    connect(m_view, &QListView::activated, this, open);
    // The model keeps its old rows until a first page arrives, which is what leaves a list to show
    // after a failed load.
    m_pager->setShow([this](const PageLoader::Page &page, bool first) {
        if (first)
            m_model->setContacts(page.rows);
        else
            m_model->appendContacts(page.rows);
    });

    auto *spinnerPage = new QWidget;
    auto *spinnerLayout = new QVBoxLayout(spinnerPage);
    spinnerLayout->addWidget(m_spinner, 0, Qt::AlignCenter);
    // The spinner page has to be added first: render() selects it by index 0, the other two by
    // widget.
    m_pages->addWidget(spinnerPage);
    m_pages->addWidget(m_empty);
    m_pages->addWidget(m_view);

    auto *searchRow = new QVBoxLayout;
    searchRow->setContentsMargins(12, 12, 12, 8);
    searchRow->addWidget(m_search);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addLayout(searchRow);
    layout->addWidget(m_labelBar);
    layout->addWidget(m_pages, 1);
    render();

    // Neither task is awaited: each runs up to its first wait and finishes later by itself, so
    // chips and contacts can arrive in either order.
    _loadLabels();
    _load(QString());
}

ContactsScreen::~ContactsScreen() = default;

QWidget *ContactsScreen::currentPage() const {
    return m_pages->currentWidget();
}

// Loading wins over rows still in the model, so a reload hides the old list behind the spinner.
// Next pages load inside the pager without touching _loading, and the list stays visible.
void ContactsScreen::render() {
    if (_loading)
        m_pages->setCurrentIndex(0);
    else
        m_pages->setCurrentWidget(m_model->rowCount() == 0 ? static_cast<QWidget *>(m_empty)
                                                           : m_view);
}

void ContactsScreen::_onSearch(const QString &text) {
    _pendingSearch = text;
    m_searchTimer->start(); // restarts a pending one
}

void ContactsScreen::onLabelChosen(const std::optional<QString> &label) {
    _selectedLabel = label;
    // With the label taken off, the field decides again. Choosing the label emptied it, so this is
    // the full list unless something was typed since.
    if (!label) {
        _load(m_search->text());
        return;
    }
    // A label replaces the search: the field empties (without searching) and a pending
    // search would otherwise clear the label again.
    m_searchTimer->stop();
    // clear() emits textChanged but not textEdited, so _onSearch is not reached.
    m_search->clear();
    _load(QString());
}

QCoro::Task<> ContactsScreen::_loadLabels() {
    if (!m_reads)
        co_return;
    QPointer self(this);
    std::optional<QStringList> labels;
    try {
        auto pending = m_reads->labels();
        labels = co_await pending;
    } catch (...) {
        // No chips; nothing else changes.
    }
    if (!self)
        co_return;
    // An empty list is an answer too and is set. After a failure labels has no value and the bar
    // is left alone, but the signal below still goes out.
    if (labels)
        m_labelBar->setLabels(*labels);
    emit labelsFinished();
}

// Page 1 of the filter of now; the next pages of the same filter load as the agent scrolls. A
// failed load keeps the previous list, without a message.
QCoro::Task<> ContactsScreen::_load(QString query) {
    if (!m_reads)
        co_return;
    QPointer self(this);
    _loading = true;
    render();

    // Blanks around the query do not count: " ana " searches for "ana", and a query of spaces
    // alone loads the full list.
    const QString trimmed = query.trimmed();
    // The pager takes a list of sources; here it holds one, picked by rank: the label, then a
    // non-empty query, then all contacts.
    const QList<PageLoader::Fetch> sources{
        _selectedLabel       ? ListSources::contactsByLabel(m_reads, *_selectedLabel)
        : !trimmed.isEmpty() ? ListSources::contactSearch(m_reads, trimmed)
                             : ListSources::contacts(m_reads)};
    auto pending = m_pager->reload(sources);
    const PageLoader::Outcome outcome = co_await pending;
    // A newer load owns the screen now: this result would show an older filter.
    if (!self || outcome == PageLoader::Outcome::Superseded)
        co_return;
    // Only the newest load gets this far, so an older one cannot take the spinner away early. A
    // failed load passes here too, and render() then goes by the rows the model still has.
    _loading = false;
    render();
    emit loadFinished();
}

QCoro::Task<> ContactsScreen::_openContact(QJsonObject contact) {
    Navigator *navigator = ScreenNavigation::navigatorOf(this);
    // _opening stays set until the pushed screen's task ends, so a second activation in that time
    // cannot push a second contact.
    if (!navigator || !m_api || _opening)
        co_return;
    QPointer self(this);
    _opening = true;
    auto *screen = new ContactScreen(m_api, contact.value(QLatin1String("id")).toInteger(),
                                     m_server, m_accountId, m_cable, m_canDelete);
    auto pending = navigator->push(screen);
    co_await pending;
    if (!self)
        co_return;
    // Rows can be opened again from here. The reload needs only the field's text, as _load reads
    // the selected label itself.
    _opening = false;
    // Whatever it answered ("deleted" included): the same filter again.
    _load(m_search->text());
}

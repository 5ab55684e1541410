#include "list_tail.h"

#include "spinner.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QScrollBar>

namespace {

constexpr int tailSpinnerDiameter = 22;
constexpr int tailSpinnerMargin = 8;

} // namespace

ListTail::ListTail(QAbstractItemView *view)
    : QObject(view)
    , m_view(view)
    , m_spinner(new Spinner(view)) {
    // A child of the view, not of its viewport: the viewport moves its children as it scrolls.
    m_spinner->setDiameter(tailSpinnerDiameter);
    m_spinner->setAccessibleName(tr("Carregando mais"));
    m_spinner->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_spinner->hide();
    m_soon.setSingleShot(true);
    m_soon.setInterval(0);
    connect(&m_soon, &QTimer::timeout, this, &ListTail::check);
    const QScrollBar *bar = view->verticalScrollBar();
    connect(bar, &QScrollBar::valueChanged, this, &ListTail::checkSoon);
    connect(bar, &QScrollBar::rangeChanged, this, &ListTail::checkSoon);
    view->installEventFilter(this);
}

void ListTail::setBusy(bool busy) {
    m_spinner->setVisible(busy);
    if (busy) {
        placeSpinner();
        m_spinner->raise();
    }
}

bool ListTail::isBusy() const {
    return !m_spinner->isHidden();
}

void ListTail::checkSoon() {
    if (!m_soon.isActive())
        m_soon.start();
}

bool ListTail::eventFilter(QObject *watched, QEvent *event) {
    if (watched == m_view && (event->type() == QEvent::Show || event->type() == QEvent::Resize)) {
        placeSpinner();
        checkSoon();
    }
    return QObject::eventFilter(watched, event);
}

// The last row's place tells both cases at once: scrolled near it, or a short list showing it.
// Asking the view for that place first lays out rows it was given since its last layout.
void ListTail::check() {
    if (!m_view || !m_view->isVisible() || !m_view->model())
        return;
    const int rows = m_view->model()->rowCount(m_view->rootIndex());
    if (rows == 0)
        return;
    const QRect last = m_view->visualRect(m_view->model()->index(rows - 1, 0, m_view->rootIndex()));
    if (last.isValid() && last.top() <= m_view->viewport()->height() + nearWithin)
        emit reached();
}

void ListTail::placeSpinner() {
    if (!m_view)
        return;
    const QRect area = m_view->viewport()->geometry();
    const QSize size = m_spinner->sizeHint();
    m_spinner->setGeometry(area.center().x() - size.width() / 2,
                           area.bottom() - size.height() - tailSpinnerMargin, size.width(),
                           size.height());
}

/*
 * Shows the rows it is given in a scroll area and lets the keyboard work them while the focus
 * stays in the text field. An event filter on that field sees each key first: it moves the current
 * row, hides the panel or emits picked(), and lets other keys through. Clicks on a row end in the
 * same signal. Picking neither hides the panel nor changes the rows; that is left to whoever
 * handles the signal, usually through setRows().
 */
#include "suggestion_panel.h"

#include "suggestion_row.h"
#include "theme.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QScrollArea>
#include <QVBoxLayout>

SuggestionPanel::SuggestionPanel(QWidget *parent)
    : QFrame(parent)
    , m_scroll(new QScrollArea(this))
    , m_body(new QWidget)
    , m_layout(new QVBoxLayout(m_body)) {
    setObjectName(QStringLiteral("suggestionPanel"));
    setAccessibleName(tr("Sugestões"));
    setStyleSheet(QStringLiteral("#suggestionPanel { background: %1; border: 1px solid %2;"
                                 " border-radius: 14px; }")
                      .arg(Theme::pageBackground.name(), Theme::borderLavender.name()));
    m_layout->setContentsMargins(0, 4, 0, 4);
    m_layout->setSpacing(0);
    m_body->setObjectName(QStringLiteral("suggestionPanelBody"));
    m_body->setStyleSheet(QStringLiteral("#suggestionPanelBody { background: %1; }")
                              .arg(Theme::pageBackground.name()));
    // The body was created without a parent; the scroll area takes ownership of it here. Its
    // layout has to be in place before this call.
    m_scroll->setWidget(m_body);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->viewport()->setAutoFillBackground(false);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->addWidget(m_scroll);
    hide();
}

void SuggestionPanel::listenTo(QWidget *field) {
    field->installEventFilter(this);
}

void SuggestionPanel::setRows(const QList<SuggestionRow *> &rows) {
    // A row may be the sender of the press that led here: it goes once that has returned.
    for (SuggestionRow *row : std::as_const(m_rows)) {
        // Layouts skip hidden widgets, so the old rows take no room beside the new ones until they
        // are deleted.
        row->hide();
        row->deleteLater();
    }
    m_rows = rows;
    // The old index means nothing in the new list, and -1 keeps setCurrent() from unmarking a row
    // by it.
    m_current = -1;
    if (m_rows.isEmpty()) {
        hide();
        return;
    }
    for (int index = 0; index < m_rows.size(); ++index) {
        SuggestionRow *row = m_rows[index];
        row->setParent(m_body);
        // Clicking keeps the typing where it was: the field keeps the focus.
        row->setFocusPolicy(Qt::NoFocus);
        connect(row, &SuggestionRow::clicked, this, [this, index] { emit picked(index); });
        m_layout->addWidget(row);
    }
    fitHeight();
    show();
    // Comes after show(), because setCurrent() tells screen readers about the row only while the
    // panel is visible.
    setCurrent(0);
}

// `row` must be a valid index of m_rows; only the previous index is checked.
void SuggestionPanel::setCurrent(int row) {
    if (m_current >= 0 && m_current < m_rows.size())
        m_rows[m_current]->setCurrent(false);
    m_current = row;
    m_rows[row]->setCurrent(true);
    m_scroll->ensureWidgetVisible(m_rows[row], 0, 0);
    // The keyboard stays in the field: screen readers are told which row Enter would take.
    if (QAccessible::isActive() && isVisible()) {
        QAccessibleEvent event(m_rows[row], QAccessible::Focus);
        QAccessible::updateAccessibility(&event);
    }
}

bool SuggestionPanel::isPanelKey(const QKeyEvent *event) {
    // Enter on the number pad carries the keypad modifier, which must not make it a different key
    // here.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Tab:
    case Qt::Key_Escape:
        return modifiers == Qt::NoModifier;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Alt+Enter still breaks the line; every other Enter would send.
        return !(modifiers & Qt::AltModifier);
    default:
        return false;
    }
}

bool SuggestionPanel::eventFilter(QObject *watched, QEvent *event) {
    if (isHidden() || m_rows.isEmpty())
        return QFrame::eventFilter(watched, event);
    // Qt offers a key as ShortcutOverride before it tries shortcuts. Accepting it makes the key
    // come back as an ordinary KeyPress, which is handled further down.
    if (event->type() == QEvent::ShortcutOverride) {
        // Escape would otherwise close the screen behind the field.
        auto *key = static_cast<QKeyEvent *>(event);
        if (!isPanelKey(key))
            return false;
        key->accept();
        return true;
    }
    if (event->type() != QEvent::KeyPress)
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    if (!isPanelKey(key))
        return false;
    handleKey(key);
    return true;
}

// Called only with rows present, so `count` is not zero. Up and Down wrap round: with 3 rows, Up
// from 0 gives (0 + 3 - 1) % 3 = 2, and Down from 2 gives 0.
void SuggestionPanel::handleKey(const QKeyEvent *event) {
    const int count = int(m_rows.size());
    switch (event->key()) {
    case Qt::Key_Up:
        setCurrent((m_current + count - 1) % count);
        break;
    case Qt::Key_Down:
        setCurrent((m_current + 1) % count);
        break;
    case Qt::Key_Escape:
        hide();
        break;
    // Enter, Return and Tab end up here, as isPanelKey() let nothing else through.
    default:
        emit picked(m_current);
        break;
    }
}

void SuggestionPanel::fitHeight() {
    const QMargins margins = m_layout->contentsMargins();
    // A width of 100 or less is taken as not laid out yet, and 400 stands in for it; otherwise the
    // outer layout's 1 px on either side comes off.
    const int width = this->width() > 100 ? this->width() - 2 : 400;
    // The border and the layout's margin around the scroll area, above and below.
    int wanted = margins.top() + margins.bottom() + 4;
    for (const SuggestionRow *row : std::as_const(m_rows))
        wanted += row->hasHeightForWidth() ? row->heightForWidth(width) : row->sizeHint().height();
    // Three rows of 32 px want 4 + 4 + 4 + 96 = 108 px; seven want 236, are held at 200 and
    // scroll.
    setFixedHeight(std::min(wanted, maxPanelHeight));
}

void SuggestionPanel::resizeEvent(QResizeEvent *event) {
    QFrame::resizeEvent(event);
    // A new width can change the height of rows that wrap. Setting the height resizes the panel
    // again, but the same width gives the same height, so it settles.
    if (!m_rows.isEmpty())
        fitHeight();
}

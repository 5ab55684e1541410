/*
 * Shows a popup with a search field over a grid and emits at most one chosen glyph. Text changes
 * run fill(), which gives the model either the search results or the recent emoji followed by the
 * rest of the catalog. Clicks, activations and Enter end in take(), which looks its row up in that
 * same model. The recent list loads asynchronously, so the grid is filled at construction and may
 * be filled again afterwards.
 */
#include "emoji_picker.h"

#include "emoji_catalog.h"
#include "emoji_font.h"
#include "emoji_grid_model.h"
#include "recent_emoji.h"
#include "theme.h"

#include <QCoroTask>

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QScreen>
#include <QVBoxLayout>

namespace {

constexpr int cell = 40;
constexpr int columns = 9;
constexpr int visibleRows = 7;

} // namespace

EmojiPicker::EmojiPicker(QWidget *parent)
    : QFrame(parent, Qt::Popup)
    , m_search(new QLineEdit(this))
    , m_grid(new QListView(this))
    , m_model(new EmojiGridModel(this)) {
    setObjectName(QStringLiteral("emojiPicker"));
    // Closing also deletes the picker, so each instance serves one opening.
    setAttribute(Qt::WA_DeleteOnClose);
    setStyleSheet(QStringLiteral("#emojiPicker { background: %1; border: 1px solid %2;"
                                 " border-radius: 10px; }")
                      .arg(Theme::pageBackground.name(), Theme::borderLavender.name()));
    m_search->setPlaceholderText(tr("Buscar emoji"));
    m_search->setAccessibleName(tr("Buscar emoji"));
    m_search->setClearButtonEnabled(true);
    m_search->installEventFilter(this);

    m_grid->setModel(m_model);
    m_grid->setAccessibleName(tr("Emojis"));
    m_grid->setViewMode(QListView::IconMode);
    m_grid->setMovement(QListView::Static);
    m_grid->setResizeMode(QListView::Adjust);
    m_grid->setUniformItemSizes(true);
    m_grid->setGridSize(QSize(cell, cell));
    m_grid->setFrameShape(QFrame::NoFrame);
    m_grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Glyphs are 40 - 16 = 24 pixels in a 40 pixel cell.
    m_grid->setFont(EmojiFont::ofPixels(cell - 16));
    m_grid->setTextElideMode(Qt::ElideNone);
    // 9 * 40 + 18 = 378 wide and 7 * 40 = 280 high; further rows scroll.
    m_grid->setFixedSize(cell * columns + 18, cell * visibleRows);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(6);
    layout->addWidget(m_search);
    layout->addWidget(m_grid);

    connect(m_search, &QLineEdit::textChanged, this, &EmojiPicker::fill);
    connect(m_grid, &QListView::clicked, this, [this](const QModelIndex &at) { take(at.row()); });
    connect(m_grid, &QListView::activated, this, [this](const QModelIndex &at) { take(at.row()); });
    fill();
    // The stored recent ones arrive after the first paint at the latest.
    QPointer<EmojiPicker> self(this);
    // The pointer is a parameter, not a capture: parameters are copied into the coroutine's frame,
    // while captures would die with this temporary lambda at the first suspension. It turns null
    // if the picker is deleted during the load.
    [](QPointer<EmojiPicker> picker) -> QCoro::Task<> {
        co_await RecentEmoji::load();
        // Search results do not depend on the recent list, so a search typed meanwhile is left as
        // it is.
        if (picker && picker->m_search->text().isEmpty())
            picker->fill();
    }(self);
}

void EmojiPicker::fill() {
    const EmojiCatalog &catalog = EmojiCatalog::instance();
    const QString query = m_search->text();
    if (!query.trimmed().isEmpty()) {
        m_model->setEmoji(catalog.search(query));
        return;
    }
    QList<const Emoji *> emoji;
    // Stored glyphs the catalog does not know are skipped.
    for (const QString &glyph : RecentEmoji::current())
        if (const Emoji *known = catalog.find(glyph))
            emoji.append(known);
    // Duplicates are told by address, so find() has to return pointers to the same objects that
    // all() lists.
    for (const Emoji &each : catalog.all())
        if (!emoji.contains(&each))
            emoji.append(&each);
    m_model->setEmoji(std::move(emoji));
}

QStringList EmojiPicker::shown() const {
    QStringList glyphs;
    for (int row = 0; row < m_model->rowCount(); ++row)
        glyphs << m_model->emojiAt(row)->glyph;
    return glyphs;
}

void EmojiPicker::take(int row) {
    const Emoji *emoji = m_model->emojiAt(row);
    // Where one click also activates (a style's choice), the click and the activation come
    // both: one emoji goes in.
    if (!emoji || m_taken)
        return;
    m_taken = true;
    const QString glyph = emoji->glyph;
    RecentEmoji::use(glyph);
    // The deletion that close() brings waits for the event loop, so the signal can still be
    // emitted after it.
    close();
    emit chosen(glyph);
}

bool EmojiPicker::eventFilter(QObject *watched, QEvent *event) {
    if (watched == m_search && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Without a match take(0) does nothing, but the key is still consumed and the picker
            // stays open.
            take(0);
            return true;
        }
        if (key == Qt::Key_Down && m_model->rowCount() > 0) {
            m_grid->setFocus();
            m_grid->setCurrentIndex(m_model->index(0));
            return true;
        }
    }
    return QFrame::eventFilter(watched, event);
}

void EmojiPicker::popUpAbove(QWidget *anchor) {
    // The size has to be settled first, as the position is computed from height() and width().
    adjustSize();
    QPoint at = anchor->mapToGlobal(QPoint(0, 0)) - QPoint(0, height() + 4);
    if (const QScreen *screen = anchor->screen()) {
        const QRect area = screen->availableGeometry();
        // The inner max keeps the upper bound from falling below the lower one, which std::clamp
        // does not allow, when the picker is wider than the screen. With an area from 0 to 1919
        // and a width of 400, x ends at 1519 at most.
        at.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() - width())));
        // Without room above, it opens 4 pixels below the anchor instead.
        if (at.y() < area.top())
            at.setY(anchor->mapToGlobal(QPoint(0, anchor->height())).y() + 4);
    }
    move(at);
    show();
    m_search->setFocus(Qt::PopupFocusReason);
}

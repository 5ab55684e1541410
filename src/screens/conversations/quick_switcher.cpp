/*
 * Ranks targets against the typed text and lets the keyboard or the mouse pick one. matches()
 * answers with indexes into the target list, refill() stores them in the rows, and chosen() sends
 * one back, so that choose() can look it up in its own copy of the same list. The field keeps the
 * focus while the list is browsed, which is why an event filter on the field moves the list's
 * current row.
 */
#include "quick_switcher.h"

#include "models/text_match.h"
#include "theme.h"
#include "ui/navigator.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QVBoxLayout>

namespace {

constexpr int maxShown = 30;

} // namespace

// The words may occur in any order and in either the title or the detail: "silva ana" finds the
// title "ana silva". An empty query has no words, so the test holds for every target and all of
// them come back in their own order.
QList<int> QuickSwitcher::matches(const QList<Target> &targets, const QString &query) {
    const QStringList words = TextMatch::folded(query).split(u' ', Qt::SkipEmptyParts);
    const QString digits = TextMatch::phoneDigitsOf(query);
    QList<int> first;
    QList<int> rest;
    for (int i = 0; i < int(targets.size()); ++i) {
        const Target &target = targets.at(i);
        const QString title = TextMatch::folded(target.title);
        const QString haystack = title + u' ' + TextMatch::folded(target.detail);
        bool found = std::all_of(words.cbegin(), words.cend(),
                                 [&](const QString &word) { return haystack.contains(word); });
        // A number typed with or without its punctuation finds a phone.
        if (!found && !digits.isEmpty())
            found = TextMatch::digitsOf(target.phone).contains(digits);
        if (!found)
            continue;
        // Names that start with what is typed come first.
        (words.isEmpty() || title.startsWith(words.first()) ? first : rest).append(i);
    }
    // Within both groups the targets keep their own order. For "ana", the titles "maria ana" at 0
    // and "ana lima" at 1 give 1, 0.
    return first + rest;
}

QuickSwitcher::QuickSwitcher(QList<Target> targets, QWidget *parent)
    : QWidget(parent)
    , m_targets(std::move(targets))
    , m_field(new QLineEdit(this))
    , m_list(new QListWidget(this)) {
    setObjectName(QStringLiteral("quickSwitcher"));
    setMinimumWidth(420);
    m_field->setPlaceholderText(tr("Nome, telefone, número da conversa ou tela"));
    m_field->setAccessibleName(tr("Ir para"));
    m_field->setClearButtonEnabled(true);
    m_field->installEventFilter(this);
    m_list->setAccessibleName(tr("Resultados"));
    // A click on a row must not take the focus from the field, or typing would stop reaching it.
    m_list->setFocusPolicy(Qt::NoFocus);
    m_list->setUniformItemSizes(true);
    m_list->setMinimumHeight(320);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(8);
    layout->addWidget(m_field);
    layout->addWidget(m_list, 1);
    setStyleSheet(QStringLiteral("QWidget#quickSwitcher { background: white; border-radius: 12px; }"
                                 "QLineEdit { padding: 8px; font-size: 15px; }"
                                 "QListWidget { border: none; font-size: 14px; }"
                                 "QListWidget::item { padding: 7px 6px; }"));
    connect(m_field, &QLineEdit::textChanged, this, &QuickSwitcher::refill);
    connect(m_list, &QListWidget::itemActivated, this, &QuickSwitcher::chooseCurrent);
    connect(m_list, &QListWidget::itemClicked, this, &QuickSwitcher::chooseCurrent);
    refill();
    setFocusProxy(m_field);
}

void QuickSwitcher::refill() {
    m_list->clear();
    const QList<int> found = matches(m_targets, m_field->text());
    // The limit applies after the ranking, so what it cuts off is the end of the list, not the
    // best matches.
    for (int i = 0; i < int(qMin<qsizetype>(found.size(), maxShown)); ++i) {
        const Target &target = m_targets.at(found.at(i));
        auto *item =
            new QListWidgetItem(target.title + QStringLiteral("  ·  ") + target.detail, m_list);
        // A row's position differs from its target's index once the list is filtered, so the index
        // travels with the row.
        item->setData(Qt::UserRole, found.at(i));
    }
    // Keeps a row current after each refill, so Enter picks the best match without an arrow key
    // first.
    if (m_list->count() > 0)
        m_list->setCurrentRow(0);
}

void QuickSwitcher::chooseCurrent() {
    if (const QListWidgetItem *item = m_list->currentItem())
        emit chosen(item->data(Qt::UserRole).toInt());
}

bool QuickSwitcher::eventFilter(QObject *watched, QEvent *event) {
    if (watched == m_field && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        const int count = m_list->count();
        if ((key == Qt::Key_Down || key == Qt::Key_Up) && count > 0) {
            const int step = key == Qt::Key_Down ? 1 : -1;
            // Adding count keeps the sum from going negative, so the ends wrap: with 5 rows, Up
            // from 0 gives 4 and Down from 4 gives 0.
            m_list->setCurrentRow((m_list->currentRow() + step + count) % count);
            return true;
        }
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            chooseCurrent();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

QCoro::Task<std::optional<QuickSwitcher::Target>> QuickSwitcher::choose(Navigator *navigator,
                                                                        QList<Target> targets) {
    auto *switcher = new QuickSwitcher(targets);
    QPointer<Navigator> stack(navigator);
    // The index becomes the dialog's answer, which the co_await below receives.
    connect(switcher, &QuickSwitcher::chosen, switcher, [stack](int target) {
        if (stack)
            stack->pop(target);
    });
    auto shown = navigator->showDialog(switcher);
    switcher->m_field->setFocus();
    const QVariant answer = co_await shown;
    bool isIndex = false;
    // Closing without a choice leaves no valid index in the answer, and that must not be read as
    // target 0.
    const int index = answer.toInt(&isIndex);
    if (!answer.isValid() || !isIndex || index < 0 || index >= targets.size())
        co_return std::nullopt;
    co_return targets.at(index);
}

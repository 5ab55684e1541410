#include "admin_list_screen.h"

#include "admin_pages.h"
#include "member_checklist_sheet.h"
#include "models/app_error.h"
#include "models/json_values.h"
#include "screens/common/failure_text.h"
#include "screens/common/screen_navigation.h"
#include "services/chatwoot_api.h"
#include "ui/app_bar.h"
#include "ui/dialogs.h"
#include "ui/floating_button.h"
#include "ui/navigator.h"
#include "ui/toast.h"

#include <QLabel>
#include <QPointer>
#include <QScopeGuard>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

QWidget *divider() {
    auto *line = new QWidget;
    line->setFixedHeight(1);
    line->setAttribute(Qt::WA_StyledBackground);
    line->setStyleSheet(QStringLiteral("background: %1;").arg(Theme::softLavender.name()));
    return line;
}

} // namespace

AdminListScreen::AdminListScreen(const QString &title, const QString &emptyText, ChatwootApi *api,
                                 Reloads reloads, QWidget *parent)
    : QWidget(parent)
    , m_api(api)
    , m_reloads(reloads)
    , m_bar(new AppBar(title, this))
    , m_rowLayout(new QVBoxLayout) {
    m_reads = api ? api->scopedTo(this) : nullptr;
    ScreenNavigation::addBackWhenStacked(m_bar, this);

    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("adminRows"));
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_rowLayout->setContentsMargins(0, 0, 0, 0);
    m_rowLayout->setSpacing(0);
    column->addLayout(m_rowLayout);
    // Takes up the spare height, so that a short list stays at the top.
    column->addStretch();
    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(content);
    scroll->viewport()->setAutoFillBackground(false);
    content->setAutoFillBackground(false);
    m_pages = new AdminPages(emptyText, scroll, this);

    m_pages->fillScreen(this, m_bar);
    render();
}

QCoro::Task<> AdminListScreen::_load() {
    QPointer self(this);
    const quint64 ticket = m_loads.start();
    // m_loading starts out true and is cleared when a load ends, so with InPlace the first load
    // shows the spinner and later ones leave the rows visible.
    if (m_reloads == Reloads::WithSpinner)
        setLoading(true);
    std::optional<AdminListing> listing;
    if (m_reads) {
        try {
            auto pending = fetch(m_reads);
            listing = co_await pending;
        } catch (const std::exception &) {
            // The rows stay as they were.
        }
    }
    // If a second load starts while the first still waits, the first stops here, even when it ends
    // last, and leaves rows, spinner and signal to the second.
    if (!self || !m_loads.isCurrent(ticket))
        co_return;
    if (listing) {
        m_listing = std::move(*listing);
        QList<QWidget *> rows;
        for (const QJsonObject &item : std::as_const(m_listing.items))
            rows.append(rowFor(item));
        setRows(rows);
    }
    // Runs after a failed fetch too, otherwise the spinner would stay up.
    setLoading(false);
    if (listing)
        loaded();
    emit loadFinished();
}

void AdminListScreen::_toast(const QString &text, const QColor &c) {
    if (QWidget *shell = window(); shell && shell->isVisible())
        Toast::showIn(shell, text, c);
    else
        Toast::showMessage(text, c);
}

// The button floats over the pages instead of joining their layout. The casts below hold only
// while the constructor gives AdminPages a QScrollArea whose widget has a QVBoxLayout; change them
// together.
FloatingButton *AdminListScreen::addFloatingButton(const QString &iconName, const QString &label) {
    m_floating = new FloatingButton(iconName, label, this);
    m_floating->setObjectName(QStringLiteral("adminFloatingButton"));
    // Room below the last row, so that the button hides none of it.
    static_cast<QVBoxLayout *>(static_cast<QScrollArea *>(m_pages->content())->widget()->layout())
        ->addSpacing(FloatingButton::clearance);
    m_floating->raise();
    return m_floating;
}

void AdminListScreen::setLoading(bool loading) {
    m_loading = loading;
    render();
}

// m_rows holds the rows alone, while the layout also holds the dividers: three rows make five
// widgets, and the loop below clears both kinds.
void AdminListScreen::setRows(const QList<QWidget *> &rows) {
    while (QLayoutItem *item = m_rowLayout->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            // Hidden and detached at once, so that an old row is not seen beside the new ones
            // before deleteLater() takes effect.
            widget->hide();
            widget->setParent(nullptr);
            widget->deleteLater();
        }
        delete item;
    }
    m_rows = rows;
    for (int i = 0; i < rows.size(); ++i) {
        if (i > 0)
            m_rowLayout->addWidget(divider());
        m_rowLayout->addWidget(rows.at(i));
    }
    render();
}

void AdminListScreen::render() {
    m_pages->show(m_loading, m_rows.isEmpty());
}

Navigator *AdminListScreen::navigator() const {
    return ScreenNavigation::navigatorOf(const_cast<AdminListScreen *>(this));
}

QCoro::Task<bool> AdminListScreen::confirmDeletion(QString title, QString text,
                                                   QString confirmLabel) {
    Navigator *stack = navigator();
    if (!stack)
        co_return false;
    const QString cancel = tr("Cancelar");
    auto asked = Dialogs::confirm(stack, title, text, cancel, confirmLabel, true);
    const std::optional<bool> answer = co_await asked;
    // A dialog closed without an answer counts as no.
    co_return answer.value_or(false);
}

QCoro::Task<> AdminListScreen::settleChange(QCoro::Task<> change, QString successText,
                                            QString failureText) {
    QPointer self(this);
    std::optional<QString> failure;
    try {
        co_await change;
    } catch (const AppError &error) {
        failure = failureText.isEmpty() ? error.message() : withServerReason(failureText, error);
    } catch (const std::exception &error) {
        failure = failureText.isEmpty() ? QString::fromUtf8(error.what()) : failureText;
    }
    if (!self)
        co_return;
    if (failure) {
        _toast(*failure, Theme::danger);
        co_return;
    }
    _toast(successText);
    auto reload = _load();
    co_await reload;
}

QCoro::Task<> AdminListScreen::editMembers(MemberFetcher fetchMembers, QString title,
                                           MemberSaver save, QString successText,
                                           QString failureText) {
    if (m_editingMembers || !m_api)
        co_return;
    QPointer self(this);
    m_editingMembers = true;
    // Clears the flag on every way out, an exception included. The QPointer is needed because this
    // coroutine can outlive the screen.
    const auto over = qScopeGuard([self] {
        if (self)
            self->m_editingMembers = false;
    });
    // Gives nothing when the sheet is dismissed or the members could not be loaded, whereas an
    // empty list is a real choice and does go out through save.
    auto choosing = chooseMembers(fetchMembers(m_api), title);
    const std::optional<QList<qint64>> chosen = co_await choosing;
    if (!self || !chosen || !m_api)
        co_return;
    auto saving = save(m_api, *chosen);
    auto settled = settleChange(std::move(saving), successText, failureText);
    co_await settled;
}

QCoro::Task<std::optional<QList<qint64>>>
AdminListScreen::chooseMembers(QCoro::Task<QList<QJsonObject>> currentMembers, QString title) {
    QPointer self(this);
    std::optional<QList<QJsonObject>> members;
    try {
        members = co_await currentMembers;
    } catch (const std::exception &) {
    }
    if (!self)
        co_return std::nullopt;
    // Saving a checklist that started from nobody would replace the whole membership with
    // what happens to be ticked: without the current members there is no checklist.
    if (!members) {
        _toast(tr("Não foi possível carregar os membros"), Theme::danger);
        co_return std::nullopt;
    }
    Navigator *stack = navigator();
    if (!stack)
        co_return std::nullopt;

    QList<qint64> memberIds;
    // A member whose id gives no integer is left out, so nothing is ticked for it.
    for (const QJsonObject &member : std::as_const(*members))
        if (const auto id = JsonValues::integer(member.value(QLatin1String("id"))))
            memberIds.append(*id);
    // The agents are read after the wait, so the sheet offers those of the latest load.
    auto *sheet = new MemberChecklistSheet(title, m_listing.agents, memberIds);
    auto choosing = sheet->open(stack);
    const std::optional<QList<qint64>> chosen = co_await choosing;
    if (!self)
        co_return std::nullopt;
    co_return chosen;
}

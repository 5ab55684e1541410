/*
 * Shows the account's canned responses and lets the user add or delete one. The fetch method
 * supplies the items and rowFor turns one of them into a row whose trailing button starts the
 * deletion. Creating and deleting each wait for a dialog first, then hand the API call to
 * settleChange with the words for success and failure. The screen can be gone by the time a dialog
 * answers, so both look at their guard before touching it again.
 */
#include "canned_screen.h"

#include "admin_json.h"
#include "admin_row.h"
#include "creation_dialog.h"
#include "services/chatwoot_api.h"
#include "ui/floating_button.h"
#include "ui/icons.h"

#include <QToolButton>

CannedScreen::CannedScreen(ChatwootApi *api, QWidget *parent)
    : AdminListScreen(tr("Respostas prontas"), tr("Nenhuma resposta pronta"), api,
                      Reloads::WithSpinner, parent) {
    FloatingButton *create = addFloatingButton(QStringLiteral("add"), tr("Nova"));
    connect(create, &FloatingButton::clicked, this, [this] { _createDialog(); });
    _load();
}

// Typed "/ oi" becomes " oi" and then "oi"; blanks between words stay.
QString CannedScreen::_shortCode(const QString &typed) {
    // The slashes go first, so no blank that stood behind one is left at the start.
    QString code = typed;
    code.remove(u'/');
    return code.trimmed();
}

QCoro::Task<AdminListing> CannedScreen::fetch(ChatwootApi *api) {
    auto pending = api->cannedResponses();
    AdminListing listing;
    listing.items = co_await pending;
    co_return listing;
}

QWidget *CannedScreen::rowFor(const QJsonObject &item) {
    auto *bolt = new IconLabel(QStringLiteral("bolt"), Theme::primary, 24);
    bolt->setFixedSize(40, 40);
    bolt->setAlignment(Qt::AlignCenter);
    auto *row = new AdminRow(bolt, u'/' + AdminJson::text(item, "short_code"));
    row->setTitleWeight(QFont::Bold);
    // The whole message, on as many lines as it takes.
    row->setSubtitle(AdminJson::text(item, "content"));
    row->setTappable(false);
    QToolButton *remove = AdminRow::iconButton(QStringLiteral("delete_outline"), Theme::mutedGrey,
                                               tr("Excluir resposta"));
    row->setTrailing(remove);
    // The lambda holds its own copy of the item, so a click does not depend on the list still
    // having it.
    connect(remove, &QToolButton::clicked, this, [this, item] { _delete(item); });
    return row;
}

QCoro::Task<> CannedScreen::_createDialog() {
    QPointer self(this);
    Navigator *stack = navigator();
    // Checked before the dialog is built: it has no parent, and only opening it gives it an owner.
    if (!stack)
        co_return;
    auto *dialog = new CreationDialog(tr("Nova resposta pronta"), tr("Criar"));
    dialog->addLine(QStringLiteral("shortCode"), tr("Atalho (ex: bomdia)"), QString(),
                    QStringLiteral("/"));
    dialog->addText(QStringLiteral("content"), tr("Mensagem"), 4);
    // A code of slashes and blanks only is no code.
    dialog->setAcceptable([](const QVariantMap &values) {
        // The same _shortCode cleans the code here and before sending, so a code that passes
        // cannot turn out empty later.
        return !_shortCode(values.value(QStringLiteral("shortCode")).toString()).isEmpty() &&
               !values.value(QStringLiteral("content")).toString().trimmed().isEmpty();
    });
    auto asked = dialog->open(stack);
    const std::optional<QVariantMap> values = co_await asked;
    if (!self || !values || !api())
        co_return;
    const QString code = _shortCode(values->value(QStringLiteral("shortCode")).toString());
    const QString content = values->value(QStringLiteral("content")).toString().trimmed();
    auto creating = api()->createCannedResponse(code, content);
    auto settled = settleChange(std::move(creating), tr("Resposta criada"), tr("Falha ao criar"));
    co_await settled;
}

// The item comes by value because a reference could dangle once the coroutine is suspended at the
// question.
QCoro::Task<> CannedScreen::_delete(QJsonObject item) {
    QPointer self(this);
    auto asked = confirmDeletion(tr("Excluir resposta"),
                                 tr("Excluir \"/%1\"?").arg(AdminJson::text(item, "short_code")),
                                 tr("Excluir"));
    const bool confirmed = co_await asked;
    if (!self || !confirmed || !api())
        co_return;
    auto deleting = api()->deleteCannedResponse(AdminJson::id(item));
    auto settled = settleChange(std::move(deleting), tr("Excluída"), tr("Falha ao excluir"));
    co_await settled;
}

#include "account_switch_sheet.h"

#include "account_switch_row.h"

#include "theme.h"
#include "ui/navigator.h"
#include "ui/sheet_frame.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QVariant>

namespace AccountSwitchSheet {

namespace {

QString sheetTitle() {
    return QCoreApplication::translate("AccountSwitchSheet", "Trocar de conta");
}

// The title with the server's host beside it: only that server's accounts are offered.
QWidget *headerRow(const QString &host) {
    auto *header = new QWidget;
    auto *title = new QLabel(sheetTitle(), header);
    title->setObjectName(QStringLiteral("sheetTitle"));
    title->setStyleSheet(QStringLiteral("color: %1;").arg(Theme::darkInk.name()));
    Theme::setFontRole(title, FontRole::Title);
    auto *hostLabel = new QLabel(host, header);
    hostLabel->setObjectName(QStringLiteral("sheetHost"));
    hostLabel->setTextFormat(Qt::PlainText);
    hostLabel->setStyleSheet(QStringLiteral("color: %1;").arg(Theme::mutedGrey.name()));
    Theme::setFontRole(hostLabel, FontRole::Caption);

    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(20, 12, 20, 8);
    row->addWidget(title);
    row->addStretch();
    row->addWidget(hostLabel);
    return header;
}

} // namespace

QCoro::Task<std::optional<ChatAccount>> choose(Navigator *navigator, const ServerConfig &server,
                                               const ChatAccount &current) {
    // The caller's records may change while the sheet is open (a reload, another switch):
    // answer from the list that was shown.
    const QList<ChatAccount> accounts = server.accounts;

    auto *sheet = new SheetFrame(QString());
    sheet->setAccessibleName(sheetTitle());
    sheet->addRow(headerRow(server.host()));

    // The keyboard starts on the account in use, else on the first one.
    QWidget *focus = nullptr;
    for (int index = 0; index < accounts.size(); ++index) {
        const bool isCurrent = accounts[index].id == current.id;
        auto *row = new AccountSwitchRow(accounts[index].name, isCurrent);
        QObject::connect(row, &AccountSwitchRow::clicked, sheet, [navigator, sheet, index] {
            if (navigator->top() == sheet)
                navigator->pop(index);
        });
        sheet->addRow(row);
        if (!focus || isCurrent)
            focus = row;
    }

    auto pending = navigator->showSheet(sheet);
    if (focus)
        focus->setFocus(Qt::PopupFocusReason);
    const QVariant result = co_await pending;
    if (!result.isValid() || result.toInt() < 0 || result.toInt() >= accounts.size())
        co_return std::nullopt;
    co_return accounts[result.toInt()];
}

} // namespace AccountSwitchSheet

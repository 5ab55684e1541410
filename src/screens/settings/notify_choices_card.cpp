/*
 * Builds one drop-down per account of every stored server and writes a choice to storage when it
 * changes. load() starts in the constructor, adds the boxes as the stored choices are read one
 * after another, then shows the card and emits loaded(). Each box carries a "storedIndex"
 * property, the index to return to when store() cannot keep a new choice.
 */
#include "notify_choices_card.h"

#include "platform/storage_error.h"
#include "services/storage.h"
#include "ui/form_combo_box.h"
#include "ui/labelled_field.h"
#include "ui/toast.h"

#include <QPointer>
#include <QVBoxLayout>

#include <array>

namespace {

struct Choice {
    NotifyChoice value;
    const char *text;
};

// The texts are only marked for translation here; load() translates them with tr(), so the context
// given must stay the class's name. The order is that of the drop-down, while storage gets the
// enum value kept as item data.
constexpr std::array<Choice, 4> choices{{
    {NotifyChoice::All, QT_TRANSLATE_NOOP("NotifyChoicesCard", "Todas")},
    {NotifyChoice::MineAndUnassigned,
     QT_TRANSLATE_NOOP("NotifyChoicesCard", "Minhas conversas e não atribuídas")},
    {NotifyChoice::MineOnly, QT_TRANSLATE_NOOP("NotifyChoicesCard", "Só as minhas")},
    {NotifyChoice::None, QT_TRANSLATE_NOOP("NotifyChoicesCard", "Nenhuma")},
}};

// Takes its arguments by value and the box as a QPointer, since the write may outlast the settings
// page. A failure is announced even when the box is gone.
QCoro::Task<> store(QPointer<QComboBox> box, QString serverId, qint64 accountId,
                    NotifyChoice choice, int previous) {
    try {
        auto pending = Storage::setNotifyChoice(serverId, accountId, choice);
        co_await pending;
        co_return;
    } catch (const StorageError &) {
    }
    // What the screen shows is what is kept.
    if (box) {
        // Without the blocker, putting the index back would fire currentIndexChanged and start
        // another write.
        const QSignalBlocker blocker(box);
        box->setCurrentIndex(previous);
        box->setProperty("storedIndex", previous);
    }
    Toast::failure(
        QCoreApplication::translate("SettingsScreen", "Não foi possível salvar o ajuste"));
}

} // namespace

NotifyChoicesCard::NotifyChoicesCard(QWidget *parent)
    : QFrame(parent)
    , m_layout(new QVBoxLayout(this)) {
    setProperty("card", true);
    setVisible(false);
    m_layout->setContentsMargins(20, 16, 20, 16);
    m_layout->setSpacing(14);
    load();
}

QCoro::Task<> NotifyChoicesCard::load() {
    QPointer<NotifyChoicesCard> self(this);
    QList<ServerConfig> servers;
    try {
        servers = co_await Storage::loadServers();
    } catch (const std::exception &) {
        // Without the list there is nothing to choose for; every account keeps its choice.
    }
    if (!self)
        co_return;
    // The host is added to the account's name only when there is more than one server to tell
    // apart.
    const bool several = servers.size() > 1;
    for (const ServerConfig &server : std::as_const(servers)) {
        for (const ChatAccount &account : server.accounts) {
            NotifyChoice stored = NotifyChoice::All;
            // A choice that cannot be read is shown as All, and the loop goes on with the other
            // accounts.
            try {
                stored = co_await Storage::notifyChoice(server.id, account.id);
            } catch (const std::exception &) {
            }
            if (!self)
                co_return;
            auto *box = new FormComboBox(this);
            for (const Choice &choice : choices)
                box->addItem(tr(choice.text), int(choice.value));
            // The stored value is looked up among the item data, so the rows can be reordered
            // without changing what is stored. This runs before the connect below, so showing the
            // value does not write it back.
            box->setCurrentIndex(box->findData(int(stored)));
            box->setProperty("storedIndex", box->currentIndex());
            const QString name =
                several ? QStringLiteral("%1 · %2").arg(account.name, server.host()) : account.name;
            m_layout->addWidget(new LabelledField(name, box, this));
            connect(box, &QComboBox::currentIndexChanged, this,
                    [box, serverId = server.id, accountId = account.id](int index) {
                        // The old index is taken before the property gets the new one. Going from
                        // 0 to 2 passes previous = 0 and leaves 2 in the property; if the write
                        // fails, store() sets both back to 0.
                        const int previous = box->property("storedIndex").toInt();
                        box->setProperty("storedIndex", index);
                        store(box, serverId, accountId, NotifyChoice(box->itemData(index).toInt()),
                              previous);
                    });
            m_boxes.append(box);
        }
    }
    // A failed read of the servers also ends here with no boxes: the card stays hidden but still
    // counts as loaded.
    setVisible(!m_boxes.isEmpty());
    m_loaded = true;
    emit loaded();
}

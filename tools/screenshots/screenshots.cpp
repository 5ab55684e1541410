// Draws the main screens offscreen, against an in-process stand-in server and in-memory
// stores, and saves them as PNG files for the README: `ruv-screenshots <folder>`.
#include "platform/fake_biometric.h"
#include "platform/memory_preferences.h"
#include "platform/memory_secure_store.h"
#include "screens/chat/chat_composer.h"
#include "screens/chat/chat_context_panel.h"
#include "screens/chat/chat_find_bar.h"
#include "screens/chat/chat_screen.h"
#include "screens/chat/composer/attachment_tray.h"
#include "screens/chat/composer/composer_field.h"
#include "screens/chat/composer/composer_spell_check.h"
#include "screens/chat/composer/pasted_images.h"
#include "screens/chat/composer/spell_highlighter.h"
#include "screens/conversations/conversation_tab.h"
#include "screens/conversations/conversations_app_bar.h"
#include "screens/conversations/conversations_screen.h"
#include "screens/conversations/quick_switcher.h"
#include "screens/conversations/server_search_panel.h"
#include "screens/servers/add_server_screen.h"
#include "screens/servers/servers_screen.h"
#include "screens/settings/settings_screen.h"
#include "services/biometric.h"
#include "services/storage.h"
#include "shell/lock_screen.h"
#include "standin_server.h"
#include "theme.h"
#include "ui/navigator.h"
#include "widgets/conversation_list_model.h"
#include "widgets/conversation_list_view.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QVBoxLayout>

#include <cstdio>
#include <functional>

namespace {

// The shape each Window starts with. The "workspace" and "switcher" shots are the ones taken after
// a resize, to 1280x800.
constexpr QSize windowSize(480, 760);

// Runs the event loop until the condition holds; false after ten seconds.
bool waitUntil(const std::function<bool()> &condition) {
    // The condition is tested before the deadline, so one that already holds returns true without
    // running any events.
    QDeadlineTimer deadline(10000);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        // A pass handles pending events for about 20 ms at most, so a steady stream of them cannot
        // keep the condition or the deadline from being looked at. Sleeping instead would stall
        // the screens, which need this event loop to make progress.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// Runs the event loop for a fixed 300 ms, for late layout and painting that no condition reports.
void settle() {
    QDeadlineTimer deadline(300);
    while (!deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

class Window {
public:
    Window() {
        auto *layout = new QVBoxLayout(&m_window);
        layout->setContentsMargins(0, 0, 0, 0);
        m_navigator = new Navigator(&m_window);
        layout->addWidget(m_navigator);
        Navigator::setCurrent(m_navigator);
        m_window.resize(windowSize);
        m_window.show();
    }
    // The body runs before the members are destroyed, so the current navigator is unset while the
    // widget tree still exists.
    ~Window() { Navigator::setCurrent(nullptr); }

    Navigator *navigator() const { return m_navigator; }
    QImage picture() { return m_window.grab().toImage(); }
    void resize(const QSize &size) { m_window.resize(size); }

    bool save(const QDir &folder, const QString &name) {
        settle();
        const QString path = folder.filePath(name + QStringLiteral(".png"));
        QPixmap picture = m_window.grab();
        // A menu is a window of its own: it is drawn where it shows over this one.
        if (QWidget *popup = QApplication::activePopupWidget()) {
            QPainter painter(&picture);
            painter.drawPixmap(popup->pos() - m_window.mapToGlobal(QPoint(0, 0)), popup->grab());
        }
        const bool saved = picture.save(path);
        std::printf("%s %s\n", saved ? "wrote" : "FAILED", qPrintable(path));
        return saved;
    }

private:
    QWidget m_window;
    // Owned by m_window as a child widget, so it is not deleted here.
    Navigator *m_navigator;
};

// Key presses into a field, as typing them would send.
void type(QWidget *field, const QString &text) {
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(field, &press);
    }
}

// A customer's message of today in the conversation of the contact with this name (the
// account-wide search reads recent messages only); its id, 0 when there is no such
// conversation.
qint64 addRecentMessage(StandinServer &server, const QString &contact, const QString &text) {
    StandinAccount &account = *server.data().account(1);
    for (const QJsonObject &conversation : std::as_const(account.conversations)) {
        const qint64 id = conversation["id"].toInteger();
        if (conversation["meta"]["sender"]["name"].toString() != contact ||
            account.messages.value(id).isEmpty())
            continue;
        QJsonObject message;
        for (const QJsonObject &earlier : account.messages.value(id))
            if (earlier["message_type"].toInt() == 0)
                message = earlier;
        message.remove(QStringLiteral("id"));
        message.remove(QStringLiteral("attachments"));
        message[QStringLiteral("content")] = text;
        message[QStringLiteral("created_at")] = StandinData::now();
        return server.data().addMessage(account, id, message)["id"].toInteger();
    }
    return 0;
}

// Searches the whole tree below the parent by object name and type, and gives null when nothing
// matches. The wait for "profileCard" relies on that null to see that the card is not there yet.
template <typename T> T *child(QWidget *parent, const char *name) {
    return parent->findChild<T *>(QString::fromLatin1(name));
}

// A reply being written with two misspelt words, and the menu of a right click on one.
bool saveSpellCheck(Window &window, ChatScreen *chat, const QDir &folder) {
    ComposerField *field = chat->composer()->field();
    field->setFocus();
    field->setTextWithCursorAtEnd(
        QStringLiteral("Oi, Maria! Muito obrigdo pela paciência, vc pode confirmar o endereço?"));
    const auto *check = field->findChild<ComposerSpellCheck *>();
    bool ok = check && check->highlighter() &&
              waitUntil([check] { return check->highlighter()->isIdle(); });
    settle();
    QTextCursor at(field->document());
    at.setPosition(int(field->toPlainText().indexOf(QStringLiteral("obrigdo"))) + 3);
    const QPoint point = field->cursorRect(at).center();
    QContextMenuEvent click(QContextMenuEvent::Mouse, point, field->viewport()->mapToGlobal(point));
    QApplication::sendEvent(field->viewport(), &click);
    QWidget *menu = QApplication::activePopupWidget();
    ok &= menu != nullptr;
    if (menu) {
        // Opened above the click and inside the window, as a menu near a screen's bottom
        // corner opens.
        const QPoint origin = chat->window()->mapToGlobal(QPoint(0, 0));
        const int right = origin.x() + chat->window()->width();
        const QPoint clicked = field->viewport()->mapToGlobal(point);
        const int lineTop = field->viewport()->mapToGlobal(field->cursorRect(at).topLeft()).y();
        menu->move(std::min(clicked.x(), right - menu->width()), lineTop - menu->height());
    }
    ok &= window.save(folder, QStringLiteral("spell-check"));
    if (menu)
        menu->close();
    // Nothing of it stays in the draft or in the pictures after this one.
    field->clear();
    return ok;
}

} // namespace

int main(int argc, char *argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: ruv-screenshots <folder>\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    QDir().mkpath(folder.path());

    StandinServer server;
    if (!server.listen()) {
        std::fprintf(stderr, "the stand-in server did not start\n");
        return 1;
    }
    Storage::useBackends(std::make_shared<MemorySecureStore>(),
                         std::make_shared<MemoryPreferences>());
    Biometric::setBackend(std::make_unique<FakeBiometric>());
    Theme::apply();
    bool ok = true;

    {
        Window window;
        auto *servers = new ServersScreen;
        window.navigator()->push(servers);
        ok &= waitUntil([servers] { return !servers->isLoading(); });
        ok &= window.save(folder, QStringLiteral("servers-empty"));

        child<QAbstractButton>(servers, "addServerButton")->click();
        auto *add = qobject_cast<AddServerScreen *>(window.navigator()->top());
        if (!add)
            return 1;
        child<QLineEdit>(add, "addressField")->setText(server.baseUrl());
        child<QLineEdit>(add, "tokenField")->setText(server.token());
        child<QAbstractButton>(add, "validateButton")->click();
        ok &= waitUntil([add] { return child<QWidget>(add, "profileCard") != nullptr; });
        ok &= window.save(folder, QStringLiteral("add-server"));

        child<QAbstractButton>(add, "saveButton")->click();
        ok &= waitUntil([&] { return window.navigator()->top() == servers; });
        ok &= waitUntil([servers] { return !servers->servers().isEmpty(); });
        ok &= window.save(folder, QStringLiteral("servers"));

        for (QAbstractButton *line : servers->findChildren<QAbstractButton *>())
            if (line->accessibleName() == QLatin1String("Ruv Atendimento"))
                line->click();
        ConversationsScreen *list = nullptr;
        ok &= waitUntil([&] {
            list = qobject_cast<ConversationsScreen *>(window.navigator()->top());
            return list && list->isLive() && list->tab(0)->page() != ConversationTab::Page::Spinner;
        });
        ok &= window.save(folder, QStringLiteral("conversations"));
        // What the agent will paste into a chat further down.
        const QImage conversationsPicture = window.picture();
        list->openDrawer();
        ok &= window.save(folder, QStringLiteral("drawer"));
        window.navigator()->closeDrawer();

        // The chat shown is a thread with a reply of several lines and a portrait receipt.
        int shownTab = 2;
        qint64 shownId = list->tab(2)->model()->idAt(0);
        for (int tab = 0; tab < 3; ++tab) {
            const auto *model = list->tab(tab)->model();
            for (int row = 0; row < model->rowCount(); ++row)
                if (QJsonDocument(model->conversationAt(row))
                        .toJson()
                        .contains("Recebido, obrigada")) {
                    shownTab = tab;
                    shownId = model->idAt(row);
                }
        }
        emit list->tab(shownTab)->view()->tapped(shownId);
        ChatScreen *chat = nullptr;
        ok &= waitUntil([&] {
            chat = qobject_cast<ChatScreen *>(window.navigator()->top());
            return chat && !chat->isLoading() && chat->isConnected();
        });
        // Pictures in the bubbles come from the stand-in server.
        QElapsedTimer settle;
        settle.start();
        while (settle.elapsed() < 1500)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        ok &= window.save(folder, QStringLiteral("chat"));
        if (chat)
            ok &= saveSpellCheck(window, chat, folder);

        // A screenshot pasted and a document dropped wait above the composer with a caption.
        QTemporaryDir staged;
        PastedImages::setFolder(staged.filePath(QStringLiteral("pasted")));
        const QString document = staged.filePath(QStringLiteral("comprovante-pedido-1042.pdf"));
        QFile pdf(document);
        if (pdf.open(QIODevice::WriteOnly))
            pdf.write(QByteArray(184 * 1024, '%'));
        pdf.close();
        ChatComposer *composer = chat->composer();
        QApplication::clipboard()->setImage(conversationsPicture);
        composer->field()->setFocus();
        composer->field()->paste();
        composer->stageFiles({document});
        composer->field()->setPlainText(QStringLiteral("Segue o print do erro e o comprovante"));
        ok &= waitUntil([composer] { return composer->attachmentTray()->chips().size() == 2; });
        ok &= window.save(folder, QStringLiteral("attachments-tray"));
        composer->attachmentTray()->clear();
        composer->field()->clear();
        PastedImages::setFolder({});

        // The same chat beside its list in a desktop-sized window, then the quick switcher.
        window.resize(QSize(1280, 800));
        ok &= waitUntil([list] { return list->isWide() && list->openChat(); });
        ok &= window.save(folder, QStringLiteral("workspace"));
        list->openSwitcher();
        QuickSwitcher *switcher = nullptr;
        ok &= waitUntil([&] {
            switcher = qobject_cast<QuickSwitcher *>(window.navigator()->top());
            return switcher != nullptr;
        });
        if (switcher)
            switcher->field()->setText(QStringLiteral("ma"));
        ok &= window.save(folder, QStringLiteral("switcher"));
        window.navigator()->pop();

        // The list searched on the server, its message hit opened beside it, and find in that
        // conversation.
        ok &= addRecentMessage(server, QString::fromUtf8("Sérgio Ramos"),
                               QString::fromUtf8("Aqui é da Transportadora Ramos: o Pix do "
                                                 "frete já foi feito, segue o comprovante.")) != 0;
        list->appBar()->setSearchOpen(true);
        type(list->appBar()->searchField(), QStringLiteral("ramos"));
        ServerSearchPanel *found = list->serverSearch();
        ok &= waitUntil([found] { return found->shownQuery() == QLatin1String("ramos"); });
        for (int row = 0; row < found->results()->count(); ++row)
            if (found->results()->item(row)->text().contains(QStringLiteral("Pix do frete")))
                emit found->results()->itemClicked(found->results()->item(row));
        ok &= waitUntil([list] {
            return list->openChat() &&
                   list->openChat()->inputs().contactName == QString::fromUtf8("Sérgio Ramos") &&
                   !list->openChat()->isLoading();
        });
        if (ChatScreen *opened = list->openChat()) {
            // The hit opens with its text marked; the agent then looks for another word.
            auto *bar = opened->findChild<ChatFindBar *>();
            ok &= waitUntil([bar] { return bar->isVisible(); });
            bar->open();
            type(bar->field(), QStringLiteral("entrega"));
            ok &= waitUntil([bar] { return bar->currentMessage() != 0; });
        }
        ok &= window.save(folder, QStringLiteral("search"));

        // Wider still, the customer and the conversation beside the chat.
        list->appBar()->setSearchOpen(false);
        list->openConversation(shownId);
        window.resize(QSize(1600, 900));
        ok &= waitUntil([list, shownId] {
            const ChatScreen *open = list->openChat();
            return open && open->conversationId() == shownId && open->contextPanel()->isVisible() &&
                   !open->contextPanel()->contact().isEmpty() &&
                   !open->contextPanel()->previousButtons().isEmpty();
        });
        settle.restart();
        while (settle.elapsed() < 500)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        ok &= window.save(folder, QStringLiteral("context-panel"));
    }
    {
        Window window;
        auto *settings = new SettingsScreen;
        window.navigator()->push(settings);
        ok &= waitUntil([settings] { return settings->isLoaded(); });
        ok &= window.save(folder, QStringLiteral("settings"));
    }
    {
        Window window;
        window.navigator()->push(new LockScreen);
        ok &= window.save(folder, QStringLiteral("lock"));
    }
    return ok ? 0 : 1;
}

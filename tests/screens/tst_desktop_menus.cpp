#include "conversations_opener.h"
#include "screens/chat/chat_screen.h"
#include "screens/chat/chat_title_bar.h"
#include "screens/common/chat_choice_row.h"
#include "screens/common/screen_navigation.h"
#include "screens/conversations/chat_pane.h"
#include "screens/conversations/conversation_tab.h"
#include "screens/conversations/conversations_screen.h"
#include "screens/navigator_window.h"
#include "screens/sheet_probe.h"
#include "screens/stored_standin.h"
#include "services/notifications.h"
#include "services/storage.h"
#include "ui/sheet_frame.h"
#include "widgets/conversation_list_model.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QToolButton>

using namespace std::chrono_literals;

// A chat's action sheets in a desktop-wide window open as popovers at the button that asked
// for them, and the arrow keys move between their choices; a phone-wide window keeps the
// bottom sheets.
class DesktopMenusTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        const std::optional<ServerConfig> record = startStoredStandin(m_standin, m_drafts);
        QVERIFY(record);
        m_record = *record;
        m_window = std::make_unique<NavigatorWindow>();
    }

    void cleanup() {
        // The window goes before the notifier, the storage backends and the server, so that
        // nothing it owns outlives what it may still be calling.
        m_window.reset();
        Notifications::resetNotifier();
        Storage::resetBackends();
        m_standin.reset();
    }

    void sheetsOpenAtTheirButtonOnDesktops_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("kind");
        QTest::newRow("desktop, beside the list") << 1280 << "popover";
        QTest::newRow("desktop, with the context panel") << 1600 << "popover";
        QTest::newRow("phone") << 480 << "sheet";
    }

    void sheetsOpenAtTheirButtonOnDesktops() {
        QFETCH(int, width);
        QFETCH(QString, kind);
        m_window->window->resize(width, 900);
        ConversationsScreen::Tuning tuning;
        tuning.reconnectDelay = 100ms;
        ConversationsScreen *list =
            openConversations(m_window->navigator, m_record, m_record.accounts.first(), tuning);
        // Rows arrive after the screen is up, and idAt(0) below needs one.
        QTRY_VERIFY(list->tab(0)->model()->rowCount() > 0);
        const qint64 id = list->tab(0)->model()->idAt(0);
        list->openConversation(id);
        QTRY_VERIFY(list->openChat() && list->openChat()->conversationId() == id);
        ChatScreen *chat = list->openChat();
        QTRY_VERIFY(chat->isVisible());
        // Asked of the chat rather than taken from m_window, because the sheet and the positions
        // below belong to whichever navigator holds the chat.
        Navigator *navigator = ScreenNavigation::navigatorOf(chat);
        // Without an active window QApplication::focusWidget() stays null and the focus checks
        // further down cannot hold.
        QVERIFY(QTest::qWaitForWindowActive(m_window->window));

        // The action is found by its visible text; if none matches, nothing is triggered and the
        // wait below runs out.
        for (QAction *action : chat->titleBar()->menu()->actions())
            if (action->text() == QStringLiteral("Adiar (agendar retorno)"))
                action->trigger();
        QTRY_VERIFY(navigator->top() != chat);
        QWidget *sheet = navigator->top();
        QCOMPARE(sheet->property("routeKind").toString(), kind);
        // Sheet and button have different parents, so both are mapped to the navigator before
        // their edges are compared.
        const QRect shown(sheet->mapTo(navigator, QPoint(0, 0)), sheet->size());
        const QToolButton *button = chat->titleBar()->menuButton();
        const QRect anchor(button->mapTo(navigator, QPoint(0, 0)), button->size());
        // A grip says a sheet can be dragged off; a popover closes as a menu does.
        const QWidget *grip = sheet->findChild<QWidget *>(SheetFrame::gripName());
        QVERIFY(grip);
        QCOMPARE(grip->isVisible(), kind == u"sheet");
        if (kind == u"sheet") {
            QCOMPARE(shown.bottom(), navigator->rect().bottom());
            return;
        }
        // Under the button, its right edge at the button's, the chat still in view around it.
        QVERIFY(shown.top() > anchor.bottom());
        // Eight pixels of slack either way: a button ending at x = 1200 accepts a sheet ending
        // from 1192 to 1208.
        QVERIFY(qAbs(shown.right() - anchor.right()) <= 8);
        QVERIFY(shown.width() < navigator->width() / 2);

        // The keyboard starts on the first choice; Down goes to the next, Enter takes it.
        const QList<ChatChoiceRow *> rows = SheetProbe::topToBottom<ChatChoiceRow>(sheet);
        QVERIFY(rows.size() >= 2);
        // Focus may arrive late, hence the retry; the later checks need none, as keyClick delivers
        // its event before it returns.
        QTRY_COMPARE(QApplication::focusWidget(), rows[0]);
        QTest::keyClick(rows[0], Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget(), rows[1]);
        QTest::keyClick(rows[1], Qt::Key_Up);
        QCOMPARE(QApplication::focusWidget(), rows[0]);
        QTest::keyClick(rows[0], Qt::Key_Down);
        QTest::keyClick(rows[1], Qt::Key_Return);
        // The slash before the id keeps conversation 12 from matching when the id is 2.
        const QString path = QStringLiteral("/conversations/%1/toggle_status").arg(id);
        const auto snoozed = [&] {
            for (const RecordedRequest &request : m_standin->requests())
                if (request.path.endsWith(path) && request.body.contains("snoozed"))
                    return true;
            return false;
        };
        QTRY_VERIFY(snoozed());
    }

private:
    std::unique_ptr<StandinServer> m_standin;
    std::unique_ptr<NavigatorWindow> m_window;
    std::unique_ptr<QTemporaryDir> m_drafts;
    ServerConfig m_record;
};

QTEST_MAIN(DesktopMenusTest)
#include "tst_desktop_menus.moc"

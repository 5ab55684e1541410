#include "common/await_task.h"
#include "fault_matrix.h"
#include "navigator_window.h"
#include "screens/chat/chat_actions.h"
#include "screens/common/chat_choice_row.h"
#include "theme.h"

#include <QAbstractButton>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>

using FaultMatrix::Fault;
using Outcome = ChatActions::Outcome;

namespace {

// The same number is written out in conversationPath below; the two must change together.
constexpr qint64 conversationId = 42;
// Account 3 has to match the account given to ChatwootApi in sheets(), or the overrides would not
// meet the requests.
const QString accountPath = QStringLiteral("/api/v1/accounts/3");
const QString conversationPath = accountPath + QStringLiteral("/conversations/42");

// Finds a choice by its exact text, at any depth inside the sheet; nullptr when no row has it.
ChatChoiceRow *rowNamed(QWidget *sheet, const QString &text) {
    for (ChatChoiceRow *row : sheet->findChildren<ChatChoiceRow *>())
        if (row->text() == text)
            return row;
    return nullptr;
}

// QJsonDocument takes an array or an object, hence the two branches. Any other value, such as a
// string, comes out as an empty object.
QByteArray json(const QJsonValue &value) {
    return value.isArray() ? QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact)
                           : QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
}

} // namespace

// Every request of the chat's action sheets answered with each kind of failure: the action
// ends with its own red toast (or none where a failure is silent), no sheet is left open, the
// chat stays, and a write is sent once.
// The action's sentence, with the server's reason after it when the server gave one.
static bool saysFailure(const QString &shown, const QString &failure) {
    // With "Falha ao adiar", both that sentence and "Falha ao adiar: motivo" pass, while "Falha ao
    // adiar motivo" does not, since the colon is required.
    return shown == failure || shown.startsWith(failure + QStringLiteral(": "));
}

class ChatActionFaultsTest : public QObject {
    Q_OBJECT

private:
    // One server serves all the data rows, so init() has to clear its overrides and its recorded
    // requests.
    StandinServer m_server;

    // Makes a route succeed with the given body. The method is part of the route, so reading and
    // saving labels on the same path get separate answers.
    void answer(const QByteArray &method, const QString &path, const QByteArray &body) {
        RouteOverride route;
        route.status = 200;
        route.body = body;
        m_server.overrideRoute(method, path, route);
    }

private slots:
    void initTestCase() {
        Theme::apply();
        QVERIFY(m_server.listen());
    }

    void init() {
        // Has to come before the answers below, which it would otherwise wipe out together with
        // the last row's fault.
        m_server.clearOverrides();
        m_server.clearRequests();
        answer(
            "GET", accountPath + "/labels",
            json(QJsonObject{{"payload", QJsonArray{QJsonObject{{"id", 1}, {"title", "bug"}}}}}));
        // The conversation starts without labels, so the click on "bug" in the sheet adds one.
        answer("GET", conversationPath + "/labels", json(QJsonObject{{"payload", QJsonArray{}}}));
        answer("POST", conversationPath + "/labels", "{}");
        answer("POST", conversationPath + "/assignments", "{}");
        answer("POST", conversationPath + "/toggle_status", "{}");
        answer("GET", accountPath + "/teams",
               json(QJsonArray{QJsonObject{{"id", 8}, {"name", "Vendas"}}}));
        // Labels come wrapped in "payload", teams and agents as bare arrays. The names "bug" and
        // "Duda" are what sheets() looks for, so they must agree with it.
        answer("GET", accountPath + "/agents",
               json(QJsonArray{
                   QJsonObject{{"id", 4}, {"name", "Duda"}, {"availability_status", "online"}}}));
    }

    void sheets_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("failure");    // empty: a failure is silent
        QTest::addColumn<bool>("refusalPasses"); // the operation may take any reply status
        QTest::addColumn<int>("fault");
        struct Request {
            const char *name;
            const char *action;
            QByteArray method;
            QString path;
            QString failure;
            bool refusalPasses;
        };
        // Several rows share an action or a path and differ in what breaks. Changing status and
        // snoozing post to the same path, yet a refused snooze must be reported, while a refused
        // status change may pass.
        const QList<Request> requests = {
            {"account labels", "labels", "GET", accountPath + "/labels",
             "Não foi possível carregar marcadores", false},
            {"conversation labels", "labels", "GET", conversationPath + "/labels",
             "Não foi possível carregar marcadores", false},
            {"save labels", "labels", "POST", conversationPath + "/labels",
             "Falha ao salvar marcadores", false},
            {"teams", "transfer", "GET", accountPath + "/teams",
             "Não foi possível carregar filas/agentes", false},
            {"agents", "transfer", "GET", accountPath + "/agents",
             "Não foi possível carregar filas/agentes", false},
            {"assign agent", "transfer", "POST", conversationPath + "/assignments",
             "Falha ao transferir", true},
            {"status", "status", "POST", conversationPath + "/toggle_status",
             "Falha ao mudar status", true},
            {"snooze", "snooze", "POST", conversationPath + "/toggle_status", "Falha ao adiar",
             false},
            {"take over", "take over", "POST", conversationPath + "/assignments",
             "Falha ao assumir conversa", true},
        };
        for (const Request &request : requests)
            for (const auto &[name, fault] : FaultMatrix::all())
                QTest::addRow("%s, %s", request.name, name)
                    << QString::fromLatin1(request.action) << request.method << request.path
                    << request.failure << request.refusalPasses << int(fault);
    }

    void sheets() {
        QFETCH(QString, action);
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(QString, failure);
        QFETCH(bool, refusalPasses);
        QFETCH(int, fault);
        FaultMatrix::inject(m_server, method, path, Fault(fault));
        NavigatorWindow window;
        // A plain label takes the chat's place, as the actions are given it as a widget. It is the
        // one page that should remain at the end.
        auto *chat = new QLabel("chat");
        window.navigator->push(chat);
        ChatwootApi api(m_server.baseUrl(), m_server.token(), 3, FaultMatrix::shortDeadlines());

        // Holds the running action, so that the branches below can start different ones and still
        // share the await.
        std::optional<QCoro::Task<Outcome>> task;
        if (action == u"labels") {
            task.emplace(ChatActions::labels(window.navigator, &api, conversationId, chat));
            // Rows that break a GET fail while the sheet's contents are being fetched, so there is
            // nothing to click; a POST is reached through the sheet.
            if (method == "POST") {
                // Depth 2 is the chat plus the sheet, which appears after the lists have been
                // fetched.
                QTRY_COMPARE(window.navigator->depth(), 2);
                QWidget *sheet = window.navigator->top();
                QTest::mouseClick(rowNamed(sheet, "bug"), Qt::LeftButton);
                for (QAbstractButton *button : sheet->findChildren<QAbstractButton *>())
                    if (button->text().startsWith(u"Salvar"))
                        QTest::mouseClick(button, Qt::LeftButton);
            }
        } else if (action == u"transfer") {
            task.emplace(ChatActions::transfer(window.navigator, &api, conversationId, chat));
            if (method == "POST") {
                QTRY_COMPARE(window.navigator->depth(), 2);
                QTest::mouseClick(rowNamed(window.navigator->top(), "Duda"), Qt::LeftButton);
            }
        } else if (action == u"status") {
            task.emplace(ChatActions::status(window.navigator, &api, conversationId, chat));
            // No wait is needed here or for snoozing: the coroutine runs at once up to its first
            // suspension, and by then the sheet with its fixed choices is on top.
            QTest::mouseClick(rowNamed(window.navigator->top(), "Resolvida"), Qt::LeftButton);
        } else if (action == u"snooze") {
            task.emplace(ChatActions::snooze(window.navigator, &api, conversationId, chat));
            QTest::mouseClick(rowNamed(window.navigator->top(), "Em 1 hora"), Qt::LeftButton);
        } else {
            // Taking over opens no sheet, so there is no navigator to pass and nothing to click; 5
            // is the agent's id.
            task.emplace(ChatActions::assignToMe(&api, conversationId, 5, chat));
        }
        // Processes events until the action has ended, so the checks below see its final state.
        const Outcome outcome = TestAwait::await(std::move(*task));

        // Nothing is left open over the chat, and nothing turns.
        QCOMPARE(window.navigator->depth(), 1);
        QVERIFY(!FaultMatrix::spinning(window.window));
        const Toast *toast = SheetProbe::shownToast(window.window);
        const bool bodyOnly = Fault(fault) == Fault::Truncated || Fault(fault) == Fault::WrongShape;
        const bool refused = Fault(fault) == Fault::Refused || Fault(fault) == Fault::ServerError;
        // A 200 with a broken body on a write whose reply is not read counts as done.
        const bool passes = (refused && refusalPasses) || (bodyOnly && method == "POST");
        if (!passes) {
            QCOMPARE(outcome, Outcome::Nothing);
            if (failure.isEmpty()) {
                QVERIFY(!toast);
            } else {
                // Checked first, because shownToast() may have found none and the next lines read
                // from it.
                QVERIFY(toast);
                QVERIFY2(saysFailure(toast->text(), failure), qPrintable(toast->text()));
                QCOMPARE(toast->background(), Theme::danger);
            }
        } else if (toast && toast->background() != Theme::success) {
            // Reporting a refusal the operation could have let pass is fine, as a failure.
            QVERIFY2(saysFailure(toast->text(), failure), qPrintable(toast->text()));
            // When the request may pass, no toast or a success toast is accepted as well; any
            // other has to be a proper failure, with the right sentence and colour.
            QCOMPARE(toast->background(), Theme::danger);
        }
        if (method == "POST") {
            // init() cleared the record, so this covers the present row alone. A second attempt
            // after a dropped connection would make it 2.
            QCOMPARE(FaultMatrix::countOf(m_server, method, path), 1);
        }
    }
};

QTEST_MAIN(ChatActionFaultsTest)
#include "tst_faults_chat_actions.moc"

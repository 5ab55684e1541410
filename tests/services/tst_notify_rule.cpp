/*
 * Hands hand-built live events to a rule made from a notification choice and the agent's id, and
 * compares the alert it returns with a table. A row holds an event, a choice and the expected
 * reason, where an empty optional means silence. The helpers build the two payload shapes, message
 * events and conversation events, which keep the assignee in different places. A separate test
 * takes the choices to their stored keys and back.
 */
#include "services/notify_rule.h"

#include <QJsonArray>
#include <QTest>

Q_DECLARE_METATYPE(std::optional<NotifyRule::Reason>)

// Which live events notify the agent (the agent is user 7), by event, the agent's choice for
// the account and the conversation's assignee.
class NotifyRuleTest : public QObject {
    Q_OBJECT

private slots:
    void decides_data();
    void decides();
    void storedChoicesReadBack();
};

namespace {

constexpr qint64 agent = 7;
constexpr qint64 colleague = 9;
// Stands for no assignee in these tables; the helpers turn it into a JSON null.
constexpr qint64 unassigned = 0;

QJsonValue assigneeValue(qint64 assignee) {
    return assignee == unassigned ? QJsonValue(QJsonValue::Null) : QJsonValue(assignee);
}

// The defaults give a public incoming message. The assignee is a bare id inside the conversation
// object, and the message's own id, 502, differs from the conversation's, 12, so that mixing them
// up shows.
CableEvent customerMessage(qint64 assignee, int type = 0, bool isPrivate = false) {
    return {QStringLiteral("message.created"),
            {{"id", 502},
             {"conversation_id", 12},
             {"message_type", type},
             {"private", isPrivate},
             {"content", "Oi"},
             {"conversation", QJsonObject{{"assignee_id", assigneeValue(assignee)}}}}};
}

// Here the conversation is the payload itself: its id is at the top and the assignee is an object
// under meta. A performer of 0 leaves that key out altogether, as for a change no user made.
QJsonObject conversation(qint64 assignee, qint64 performer = 0) {
    QJsonObject data{{"id", 12},
                     {"meta", QJsonObject{{"assignee", assignee == unassigned
                                                           ? QJsonValue(QJsonValue::Null)
                                                           : QJsonObject{{"id", assignee}}}}}};
    if (performer)
        data.insert("performer", QJsonObject{{"id", performer}, {"type", "user"}});
    return data;
}

} // namespace

void NotifyRuleTest::decides_data() {
    QTest::addColumn<CableEvent>("event");
    QTest::addColumn<NotifyChoice>("choice");
    QTest::addColumn<std::optional<NotifyRule::Reason>>("expected");

    using R = NotifyRule::Reason;
    const std::optional<R> none;
    // Each entry becomes four rows, one for each choice. None has no column, since it silences all
    // three cases.
    const struct {
        const char *name;
        qint64 assignee;
        std::optional<R> all, mineAndUnassigned, mineOnly;
    } messages[] = {
        {"mine", agent, R::Message, R::Message, R::Message},
        {"unassigned", unassigned, R::Message, R::Message, none},
        {"a colleague's", colleague, R::Message, none, none},
    };
    for (const auto &row : messages) {
        const CableEvent event = customerMessage(row.assignee);
        QTest::addRow("message, %s, all", row.name) << event << NotifyChoice::All << row.all;
        QTest::addRow("message, %s, mine and unassigned", row.name)
            << event << NotifyChoice::MineAndUnassigned << row.mineAndUnassigned;
        QTest::addRow("message, %s, only mine", row.name)
            << event << NotifyChoice::MineOnly << row.mineOnly;
        QTest::addRow("message, %s, none", row.name) << event << NotifyChoice::None << none;
    }
    // The type may come as a word instead of 0, and a missing assignee_id counts as unassigned;
    // otherwise this choice would stay silent.
    QTest::newRow("incoming as text, no assignee")
        << CableEvent{QStringLiteral("message.created"),
                      {{"conversation_id", 12},
                       {"message_type", "incoming"},
                       {"conversation", QJsonObject{}}}}
        << NotifyChoice::MineAndUnassigned << std::optional<R>(R::Message);
    // These three are assigned to the agent under the widest choice, so only the message type or
    // the private flag can silence them.
    QTest::newRow("outgoing") << customerMessage(agent, 1) << NotifyChoice::All << none;
    QTest::newRow("activity") << customerMessage(agent, 2) << NotifyChoice::All << none;
    QTest::newRow("note") << customerMessage(agent, 0, true) << NotifyChoice::All << none;

    // The conversation is a colleague's, yet a mention gets through even with MineOnly; just None
    // stops it.
    const CableEvent mention{QStringLiteral("conversation.mentioned"), conversation(colleague)};
    for (NotifyChoice choice :
         {NotifyChoice::All, NotifyChoice::MineAndUnassigned, NotifyChoice::MineOnly})
        QTest::addRow("mention, choice %d", int(choice))
            << mention << choice << std::optional<R>(R::Mention);
    QTest::newRow("mention, none") << mention << NotifyChoice::None << none;

    const CableEvent assigned{QStringLiteral("assignee.changed"), conversation(agent, colleague)};
    QTest::newRow("assigned to me, only mine")
        << assigned << NotifyChoice::MineOnly << std::optional<R>(R::Assignment);
    QTest::newRow("assigned to me, none") << assigned << NotifyChoice::None << none;
    // Without a performer the change cannot be the agent's own, so it notifies.
    QTest::newRow("assigned to me by the server")
        << CableEvent{QStringLiteral("assignee.changed"), conversation(agent)} << NotifyChoice::All
        << std::optional<R>(R::Assignment);
    // Assignee and performer are both 7: agents are not told of what they did themselves.
    QTest::newRow("I took it") << CableEvent{QStringLiteral("assignee.changed"),
                                             conversation(agent, agent)}
                               << NotifyChoice::All << none;
    QTest::newRow("assigned to a colleague")
        << CableEvent{QStringLiteral("assignee.changed"), conversation(colleague, agent)}
        << NotifyChoice::All << none;
    // The performer is a colleague, so the silence comes from the null assignee and not from the
    // agent's own action.
    QTest::newRow("unassigned") << CableEvent{QStringLiteral("assignee.changed"),
                                              conversation(unassigned, colleague)}
                                << NotifyChoice::All << none;
    // The same change also comes as an update: it must not notify twice.
    QTest::newRow("update of an assignment")
        << CableEvent{QStringLiteral("conversation.updated"), conversation(agent, colleague)}
        << NotifyChoice::All << none;
}

void NotifyRuleTest::decides() {
    QFETCH(CableEvent, event);
    QFETCH(NotifyChoice, choice);
    QFETCH(std::optional<NotifyRule::Reason>, expected);
    const std::optional<NotifyRule::Alert> alert = NotifyRule(choice, agent).alertFor(event);
    // Has to come before the reason is compared: QCOMPARE leaves the function on a mismatch, so
    // expected is dereferenced below only when it holds a value.
    QCOMPARE(alert.has_value(), expected.has_value());
    if (alert) {
        QCOMPARE(alert->reason, *expected);
        // Both payload shapes must lead to 12, read from conversation_id in a message and from id
        // in a conversation.
        QCOMPARE(alert->conversationId, qint64(12));
    }
}

void NotifyRuleTest::storedChoicesReadBack() {
    for (NotifyChoice choice : {NotifyChoice::All, NotifyChoice::MineAndUnassigned,
                                NotifyChoice::MineOnly, NotifyChoice::None})
        QCOMPARE(NotifyChoices::fromKey(NotifyChoices::toKey(choice)), choice);
    // Nothing stored, or a value of a later version: every message, as before the choice existed.
    QCOMPARE(NotifyChoices::fromKey(QString()), NotifyChoice::All);
    // An unknown key falls back to the widest choice, so no message is silenced by a value that
    // cannot be read.
    QCOMPARE(NotifyChoices::fromKey(QStringLiteral("vip")), NotifyChoice::All);
}

QTEST_GUILESS_MAIN(NotifyRuleTest)
#include "tst_notify_rule.moc"

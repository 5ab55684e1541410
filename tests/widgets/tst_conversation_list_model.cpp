/*
 * Exercises ConversationListModel without a window: loading and appending pages, searching,
 * channels, selection, single updates and the texts for screen readers. The helpers build
 * conversations as JSON, feed them to the model and compare the ids of its rows with an expected
 * order. Signal spies check how a change is announced, and in several tests a
 * QAbstractItemModelTester watches that the announcements agree with the contents. Each test
 * builds its own model, so no state passes from one to the next, but within a test the order of
 * calls matters because search, selection and freezing stay in force.
 */
#include "widgets/conversation_list_model.h"

#include <QAbstractItemModelTester>
#include <QJsonArray>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTest>

namespace {

// The extra fields go in first, so the id and inbox given as arguments win over the same keys in
// extra. An empty sender leaves the "meta" key out altogether, which is how a conversation without
// a contact is made.
QJsonObject conversation(qint64 id, qint64 inboxId, const QJsonObject &sender,
                         const QJsonObject &extra = {}) {
    QJsonObject object = extra;
    object.insert(QStringLiteral("id"), id);
    object.insert(QStringLiteral("inbox_id"), inboxId);
    if (!sender.isEmpty())
        object.insert(QStringLiteral("meta"), QJsonObject{{QStringLiteral("sender"), sender}});
    return object;
}

// The parameters are JSON values so that a test can tell a null from an empty string:
// QJsonValue::Null stores a null, while QString() stores an empty string.
QJsonObject contact(const QJsonValue &name, const QJsonValue &phone) {
    return QJsonObject{{QStringLiteral("name"), name}, {QStringLiteral("phone_number"), phone}};
}

// Four contacts: plain, upper case, without any meta, accented with a null phone.
QList<QJsonObject> fixture() {
    return {
        conversation(1, 10,
                     contact(QStringLiteral("Ana Souza"), QStringLiteral("+55 11 98888-0001"))),
        conversation(2, 20, contact(QStringLiteral("BRUNO"), QStringLiteral("+55 21 97777-0002"))),
        conversation(3, 30, {}),
        conversation(4, 10, contact(QString::fromUtf8("Élida"), QJsonValue::Null)),
    };
}

// Reads the ids through the model's own rows, so what a search hides is absent and the result also
// shows the order.
QList<qint64> visibleIds(const ConversationListModel &model) {
    QList<qint64> ids;
    for (int row = 0; row < model.rowCount(); ++row)
        ids.append(model.idAt(row));
    return ids;
}

} // namespace

class TestConversationListModel : public QObject {
    Q_OBJECT

private slots:
    void staysConsistentThroughEveryChange();
    void changedConversationsMoveOnlyWhenThawed();
    void followsAPlainListThroughManyEvents();
    void aRowAPageRepeatsIsShownOnce();
    void searchKeepsNameOrPhoneMatches_data();
    void searchKeepsNameOrPhoneMatches();
    void rowsAnswerTheirRoles();
    void channelsAndSelectionUpdateRowsInPlace();
    void aNextPageJoinsAfterTheRowsOnShow();
    void screenReadersHearTheVisibleText_data();
    void screenReadersHearTheVisibleText();
};

void TestConversationListModel::staysConsistentThroughEveryChange() {
    // The tester must exist before the first change, as it checks the model while its signals
    // arrive. Apart from the last row count the test has no comparison of its own; a wrong
    // insertion, removal or change notice is reported by the tester as a test failure.
    ConversationListModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.setConversations(fixture());
    model.setSearchText(QStringLiteral("ana"));
    model.setChannels({{10, QStringLiteral("Channel::Email")}});
    // The search leaves just conversation 1 on show, so this selection holds one visible id and
    // one hidden one, and the next call takes the mark off the visible row.
    model.setSelection(true, {1, 4});
    model.setSelection(true, {4});
    // Conversation 5 matches the search still in force and gets a row; conversation 6 has no
    // contact and gets none. Conversation 7 arrives after the search is cleared, so appending is
    // tried both with and without a filter.
    model.appendConversations({conversation(5, 10, contact(QStringLiteral("Anabela"), QString()))});
    model.appendConversations({conversation(6, 10, {})});
    model.setSearchText(QString());
    model.appendConversations({conversation(7, 10, {})});
    model.setSelection(false, {});
    model.setConversations({});
    QCOMPARE(model.rowCount(), 0);
}

void TestConversationListModel::searchKeepsNameOrPhoneMatches_data() {
    QTest::addColumn<QString>("text");
    // The ids are listed in row order, since the whole lists are compared. They refer to the four
    // conversations of the fixture.
    QTest::addColumn<QList<qint64>>("ids");
    QTest::newRow("empty shows all") << QString() << QList<qint64>{1, 2, 3, 4};
    QTest::newRow("blanks show all") << QStringLiteral("  \t ") << QList<qint64>{1, 2, 3, 4};
    QTest::newRow("inside the name") << QStringLiteral("souz") << QList<qint64>{1};
    QTest::newRow("case and blanks ignored") << QStringLiteral("  bRuNo ") << QList<qint64>{2};
    QTest::newRow("accented capital") << QString::fromUtf8("ÉLI") << QList<qint64>{4};
    QTest::newRow("accent left out") << QStringLiteral("elida") << QList<qint64>{4};
    // Punctuation does not count in phones: "+55 21 97777-0002" holds the digits 5521977770002,
    // which contain 21977770002. The next row types other punctuation, and "(11) 98888 0001" comes
    // down to 11988880001, part of the first phone.
    QTest::newRow("phone digits alone") << QStringLiteral("21977770002") << QList<qint64>{2};
    QTest::newRow("phone punctuated otherwise")
        << QStringLiteral("(11) 98888 0001") << QList<qint64>{1};
    QTest::newRow("inside the phone") << QStringLiteral("97777") << QList<qint64>{2};
    // Conversations 3 and 4 stay out because one has no contact and the other a null phone.
    QTest::newRow("name or phone") << QStringLiteral("+55") << QList<qint64>{1, 2};
    // Conversation 3 is displayed as "Sem nome", but that text is put in for display and the
    // search must not find it.
    QTest::newRow("placeholder is not a name") << QStringLiteral("sem nome") << QList<qint64>{};
    QTest::newRow("neither") << QStringLiteral("zzz") << QList<qint64>{};
}

void TestConversationListModel::searchKeepsNameOrPhoneMatches() {
    QFETCH(QString, text);
    QFETCH(QList<qint64>, ids);
    ConversationListModel model;
    model.setConversations(fixture());
    model.setSearchText(text);
    QCOMPARE(visibleIds(model), ids);
    // The total counts the loaded conversations, whether or not the search shows them.
    QCOMPARE(model.totalCount(), 4);

    // New pages arriving keep the search that is typed.
    model.setConversations(fixture());
    QCOMPARE(visibleIds(model), ids);
}

void TestConversationListModel::rowsAnswerTheirRoles() {
    ConversationListModel model;
    // Cut to 32 bits this id would come back as 705032704, so the comparisons below fail if it
    // passes through an int anywhere on its way.
    const qint64 bigId = 5'000'000'000; // past 32 bits
    QList<QJsonObject> list = fixture();
    list.append(conversation(bigId, 20, contact(QStringLiteral("Zé"), QString())));
    model.setConversations(list);
    model.setChannels({{20, QStringLiteral("Channel::Telegram")}});
    model.setSelection(true, {bigId});

    // The fixture fills rows 0 to 3, so the added conversation is row 4. Each value is read
    // through its role and, where there is one, through the direct accessor, and both must agree.
    const QModelIndex last = model.index(4);
    QCOMPARE(last.data(ConversationListModel::IdRole).toLongLong(), bigId);
    QCOMPARE(model.idAt(4), bigId);
    QCOMPARE(last.data(ConversationListModel::ConversationRole).toJsonObject(), list.last());
    QCOMPARE(model.conversationAt(4), list.last());
    QCOMPARE(last.data(ConversationListModel::ChannelTypeRole).toString(),
             QStringLiteral("Channel::Telegram"));
    QVERIFY(last.data(ConversationListModel::SelectedRole).toBool());
    QVERIFY(last.data(ConversationListModel::SelectingRole).toBool());
    QCOMPARE(last.data(Qt::DisplayRole).toString(), QStringLiteral("Zé"));

    // An inbox that is not in the map has no channel; a contact without meta has the
    // placeholder name.
    const QModelIndex third = model.index(2);
    QCOMPARE(third.data(ConversationListModel::ChannelTypeRole).toString(), QString());
    QVERIFY(!third.data(ConversationListModel::SelectedRole).toBool());
    QCOMPARE(third.data(Qt::DisplayRole).toString(), QStringLiteral("Sem nome"));
    // A row out of range answers with 0 or an empty object, so callers can ask without checking
    // the row first.
    QCOMPARE(model.idAt(99), 0);
    QVERIFY(model.conversationAt(-1).isEmpty());
}

void TestConversationListModel::channelsAndSelectionUpdateRowsInPlace() {
    ConversationListModel model;
    model.setConversations(fixture());
    // The spies are created after the first load, so the reset count at the end covers just the
    // channel and selection changes.
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);

    model.setChannels({{10, QStringLiteral("Channel::Api")}});
    // Inbox 10 belongs to rows 0 and 3, yet one signal is expected for the whole change. The
    // arguments of dataChanged are the first index, the last index and the list of roles.
    QCOMPARE(changes.count(), 1);
    QVERIFY(
        changes.last().at(2).value<QList<int>>().contains(ConversationListModel::ChannelTypeRole));

    // Entering selection mode changes every row (the mark appears everywhere).
    model.setSelection(true, {2});
    QCOMPARE(changes.count(), 2);
    QCOMPARE(changes.last().at(0).toModelIndex().row(), 0);
    QCOMPARE(changes.last().at(1).toModelIndex().row(), 3);
    QVERIFY(
        changes.last().at(2).value<QList<int>>().contains(ConversationListModel::SelectingRole));

    // Afterwards only the rows whose mark changed are told.
    model.setSelection(true, {2, 4});
    // Going from {2} to {2, 4} alters the mark of conversation 4 alone, so the range starts and
    // ends at row 3. The mode itself was already on, so SelectingRole must not be among the roles.
    QCOMPARE(changes.count(), 3);
    QCOMPARE(changes.last().at(0).toModelIndex().row(), 3);
    QCOMPARE(changes.last().at(1).toModelIndex().row(), 3);
    QVERIFY(
        !changes.last().at(2).value<QList<int>>().contains(ConversationListModel::SelectingRole));

    // Setting the same selection again must not announce anything, so the count stays at 3.
    model.setSelection(true, {2, 4});
    QCOMPARE(changes.count(), 3);
    QCOMPARE(resets.count(), 0);
}

// A next page lands after the rows on show, with no reset that would lose the scroll: the search
// narrows it as it narrows the others, the selection marks it, and a later search sees it all.
void TestConversationListModel::aNextPageJoinsAfterTheRowsOnShow() {
    const QList<QJsonObject> all = fixture();
    ConversationListModel model;
    model.setConversations(all.mid(0, 2));
    // Conversation 4 is selected before it is loaded. The model has to remember the id and mark
    // the row when its page arrives.
    model.setSelection(true, {1, 4});
    model.setSearchText(QStringLiteral("a")); // Ana Souza and Élida
    QCOMPARE(visibleIds(model), QList<qint64>{1});
    // Created after the search is set, so that whatever the search announces is not counted.
    QSignalSpy resets(&model, &QAbstractItemModel::modelAboutToBeReset);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);

    // This page holds conversations 3 and 4. The search hides 3, so one row comes in, at position
    // 1 right after the row of conversation 1; the second and third arguments of rowsInserted are
    // its first and last row.
    model.appendConversations(all.mid(2));
    QCOMPARE(visibleIds(model), (QList<qint64>{1, 4}));
    QCOMPARE(inserted.count(), 1);
    QCOMPARE(inserted.last().at(1).toInt(), 1);
    QCOMPARE(inserted.last().at(2).toInt(), 1);
    QVERIFY(model.index(1).data(ConversationListModel::SelectedRole).toBool());
    QCOMPARE(model.totalCount(), 4);

    // A page of which nothing matches adds nothing on show.
    model.appendConversations({conversation(9, 10, contact(QStringLiteral("Zé"), QString()))});
    QCOMPARE(inserted.count(), 1);
    QCOMPARE(resets.count(), 0);

    // Conversation 9 matched nothing while the search was on, but it was kept, so it shows up
    // here, after the earlier pages.
    model.setSearchText(QString());
    QCOMPARE(visibleIds(model), (QList<qint64>{1, 2, 3, 4, 9}));
}

void TestConversationListModel::screenReadersHearTheVisibleText_data() {
    QTest::addColumn<QJsonObject>("conversation");
    QTest::addColumn<bool>("selected");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("description");

    // Five labels are given and the expected text reads three of them, the same number the tile
    // shows.
    const QJsonObject labelled{
        {QStringLiteral("last_non_activity_message"),
         QJsonObject{{QStringLiteral("content"), QStringLiteral("Oi, tudo bem?")}}},
        {QStringLiteral("labels"),
         QJsonArray{QStringLiteral("vip"), QStringLiteral("suporte"), QStringLiteral("urgente"),
                    QStringLiteral("quarta"), QStringLiteral("quinta")}},
    };
    // The content is null rather than absent; it must read as "Sem mensagens", like a conversation
    // with no message at all.
    const QJsonObject unread{
        {QStringLiteral("last_non_activity_message"),
         QJsonObject{{QStringLiteral("content"), QJsonValue::Null}}},
        {QStringLiteral("unread_count"), 3},
    };
    QTest::newRow("message and the labels shown")
        << conversation(1, 1, contact(QStringLiteral("Ana"), QString()), labelled) << false
        << QStringLiteral("Ana, Oi, tudo bem?, vip, suporte, urgente") << QString();
    // The unread count and the selection go in the description, joined by a comma, while the text
    // keeps to the name, the message and the labels.
    QTest::newRow("no message, unread, selected")
        << conversation(2, 1, contact(QStringLiteral("Bruno"), QString()), unread) << true
        << QStringLiteral("Bruno, Sem mensagens") << QString::fromUtf8("3 não lidas, selecionada");
    QTest::newRow("no contact") << conversation(3, 1, {}) << false
                                << QStringLiteral("Sem nome, Sem mensagens") << QString();
}

void TestConversationListModel::screenReadersHearTheVisibleText() {
    QFETCH(QJsonObject, conversation);
    QFETCH(bool, selected);
    QFETCH(QString, text);
    QFETCH(QString, description);
    ConversationListModel model;
    model.setConversations({conversation});
    // The id is taken from the model's row, which works because the single conversation has just
    // been loaded. The rows that are not selected also run with selection mode off.
    model.setSelection(selected, selected ? QList<qint64>{model.idAt(0)} : QList<qint64>{});
    QCOMPARE(model.index(0).data(Qt::AccessibleTextRole).toString(), text);
    QCOMPARE(model.index(0).data(Qt::AccessibleDescriptionRole).toString(), description);
}

// A newer activity moves its row up, with the current row following it; a conversation that no
// longer fits leaves, one that now fits comes in at its place. While frozen only the contents
// change, and the moves happen, once each with the newest state, when the order thaws.
void TestConversationListModel::changedConversationsMoveOnlyWhenThawed() {
    // Builds an open conversation unless told otherwise. The activity decides its place, newest
    // first, and the status decides whether it fits.
    const auto withActivity = [](qint64 id, qint64 activity, const QString &status = "open") {
        return conversation(id, 10, contact(QStringLiteral("C%1").arg(id), QJsonValue::Null),
                            {{"last_activity_at", activity}, {"status", status}});
    };
    ConversationListModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    // The predicate decides which conversations belong in the list, and here it admits the open
    // ones.
    model.setFits([](const QJsonObject &c) { return c.value("status").toString() == "open"; });
    model.setConversations(
        {withActivity(1, 40), withActivity(2, 30), withActivity(3, 20), withActivity(4, 10)});
    // Points at conversation 3. A persistent index follows a row that is moved but turns invalid
    // when the row is removed and inserted again, so row 0 below proves that the update was
    // announced as a move.
    QPersistentModelIndex current = model.index(2);
    model.upsert(withActivity(3, 50));
    QCOMPARE(visibleIds(model), (QList<qint64>{3, 1, 2, 4}));
    QCOMPARE(current.row(), 0);

    // From here the rows must stand still as 3, 1, 2, 4, although 4 becomes the newest, 1 is
    // resolved and 5 is new. Conversation 5 gets no row yet, and 1 keeps its own.
    model.setOrderFrozen(true);
    model.upsert(withActivity(4, 60));
    model.upsert(withActivity(4, 70));
    model.upsert(withActivity(1, 40, "resolved"));
    model.upsert(withActivity(5, 35));
    QCOMPARE(visibleIds(model), (QList<qint64>{3, 1, 2, 4}));
    // Row 3 still belongs to conversation 4, but its contents are already those of the second
    // update.
    QCOMPARE(model.conversationAt(3).value("last_activity_at").toInteger(), 70);
    // Thawing applies what was held back: by activity the open conversations are 4 (70), 3 (50), 5
    // (35) and 2 (30), and the resolved 1 leaves.
    model.setOrderFrozen(false);
    QCOMPARE(visibleIds(model), (QList<qint64>{4, 3, 5, 2}));
    QCOMPARE(model.conversationAt(0).value("last_activity_at").toInteger(), 70);
}

// Hundreds of events that move rows to the top, in and out of the tab, with and without a
// search, against the plainest list that does the same: the same rows in the same order, the
// views told consistently, and a row the view holds still the same conversation.
void TestConversationListModel::followsAPlainListThroughManyEvents() {
    struct Row {
        qint64 id;
        qint64 activity;
        bool open;
    };
    // The name depends on the id modulo 7, so the search "c3" matches exactly the ids that leave
    // 3, such as 3, 10 and 17. The null phone leaves the name as the one thing to match.
    const auto object = [](const Row &row) {
        return conversation(
            row.id, 10, contact(QStringLiteral("C%1").arg(row.id % 7), {}),
            {{"last_activity_at", row.activity}, {"status", row.open ? "open" : "resolved"}});
    };
    ConversationListModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.setFits([](const QJsonObject &c) { return c.value("status").toString() == "open"; });
    QList<Row> plain; // in order, the open ones only
    QList<QJsonObject> page;
    for (qint64 id = 1; id <= 200; ++id) {
        // Activities run from 9999 down to 9800, so the first page is already newest first and
        // both lists start out equal.
        plain.append({id, 10'000 - id, true});
        page.append(object(plain.constLast()));
    }
    model.setConversations(page);
    // The fixed seed repeats the same events on every run, so a failure can be reproduced.
    QRandomGenerator random(11);
    qint64 newest = 10'000;
    for (int step = 0; step < 600; ++step) {
        // Each block of 150 steps runs 75 without a search and 75 with one, so the 600 steps
        // switch back and forth four times.
        if (step % 150 == 75)
            model.setSearchText(QStringLiteral("c3"));
        else if (step % 150 == 0)
            model.setSearchText(QString());
        // Ids go up to 220 while the page ends at 200, so some events bring conversations the
        // model does not know. About a third become the newest of all; the others get an activity
        // from 9751 to 10000, which often ties with another row or falls below the last. About one
        // in five is closed. Braces make the random draws run from left to right, which keeps the
        // sequence fixed.
        const Row row{1 + qint64(random.bounded(220)),
                      random.bounded(3) == 0 ? ++newest : 10'000 - random.bounded(250),
                      random.bounded(5) != 0};
        for (qsizetype i = 0; i < plain.size(); ++i)
            if (plain.at(i).id == row.id) {
                plain.removeAt(i);
                break;
            }
        if (row.open) {
            qsizetype at = 0;
            // A row goes after those of equal activity: with 9999, 9998, 9998 in the list, another
            // 9998 lands at index 3. The model must break ties the same way or the orders part.
            while (at < plain.size() && plain.at(at).activity >= row.activity)
                ++at;
            plain.insert(at, row);
        }
        // One index is held on a middle row and another, if it is on show, on the row about to
        // change. Afterwards each must still point at its conversation, unless that row has left
        // and the index is invalid.
        const QPersistentModelIndex held = model.index(model.rowCount() / 2);
        const qint64 heldId = model.idAt(held.row());
        QPersistentModelIndex moved;
        for (int shown = 0; shown < model.rowCount(); ++shown)
            if (model.idAt(shown) == row.id)
                moved = model.index(shown);
        model.upsert(object(row));
        if (held.isValid())
            QCOMPARE(model.idAt(held.row()), heldId);
        if (moved.isValid())
            QCOMPARE(model.idAt(moved.row()), row.id);
        QList<qint64> expected;
        // The plain list ignores the search, so the filter is applied here, with the same step
        // limits that switch it in the model.
        for (const Row &open : std::as_const(plain))
            if (step % 150 < 75 || open.id % 7 == 3)
                expected.append(open.id);
        QCOMPARE(visibleIds(model), expected);
    }
}

// A page read after an event brought its row in, or one that overlaps the page before it,
// updates that row instead of listing it twice.
void TestConversationListModel::aRowAPageRepeatsIsShownOnce() {
    const QList<QJsonObject> all = fixture();
    ConversationListModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.setConversations(all.mid(0, 2));
    // A copy of conversation 2 with a changed unread count, so that the test can tell whether the
    // row took the newer contents or kept the old ones.
    QJsonObject renamed = all.at(1);
    renamed.insert(QStringLiteral("unread_count"), 3);
    // The page repeats conversation 2 and adds 3. The repeated one keeps row 1 and is not counted
    // again, so the total is 3 and not 4.
    model.appendConversations({renamed, all.at(2)});
    QCOMPARE(visibleIds(model), (QList<qint64>{1, 2, 3}));
    QCOMPARE(model.conversationAt(1).value("unread_count").toInt(), 3);
    QCOMPARE(model.totalCount(), 3);
}

// This main creates a core application without a GUI, which is enough because the tests use just
// the model and its data.
QTEST_GUILESS_MAIN(TestConversationListModel)
#include "tst_conversation_list_model.moc"

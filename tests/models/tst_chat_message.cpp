/*
 * Checks how a chat message is read from JSON: which odd values are accepted, which fall back to a
 * default, and how the writer and the attachments are worked out. The message helper turns JSON
 * text into a ChatMessage and the tests compare its fields. Three tests are driven by tables: Qt
 * Test calls the function with the _data suffix first, then runs the test once per row, and QFETCH
 * and QTEST find the columns by name. Rows share no state, so their order does not matter.
 */
#include "models/chat_message.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

namespace {

// Text that does not parse, or whose top level is no object, gives an empty object, so a typo in a
// row shows up as default values and not as a parse error.
ChatMessage message(const QByteArray &json) {
    return ChatMessage::fromJson(QJsonDocument::fromJson(json).object());
}

} // namespace

class TestChatMessage : public QObject {
    Q_OBJECT

private slots:
    void tolerantNumbers_data() {
        QTest::addColumn<QByteArray>("json");
        // Values must have exactly the column's type, hence the LL suffixes below: a plain 0 is an
        // int and would trip an assertion in Qt Test.
        QTest::addColumn<qint64>("id");
        QTest::addColumn<qint64>("messageType");
        QTest::addColumn<qint64>("createdAt");
        QTest::newRow("integers") << QByteArray(
                                         "{\"id\":5,\"message_type\":1,\"created_at\":1718000500}")
                                  << 5LL << 1LL << 1718000500LL;
        // The kind may come as a word: outgoing is 1, activity 2, template 3. The absent id and
        // time read as 0.
        QTest::newRow("names") << QByteArray("{\"message_type\":\"outgoing\"}") << 0LL << 1LL
                               << 0LL;
        QTest::newRow("activity name")
            << QByteArray("{\"message_type\":\"activity\"}") << 0LL << 2LL << 0LL;
        QTest::newRow("template name")
            << QByteArray("{\"message_type\":\"template\"}") << 0LL << 3LL << 0LL;
        QTest::newRow("other case is no name")
            << QByteArray("{\"message_type\":\"Outgoing\"}") << 0LL << 0LL << 0LL;
        QTest::newRow("digits as text")
            << QByteArray("{\"id\":\"1234\",\"message_type\":\"2\",\"created_at\":\"-7\"}")
            << 1234LL << 2LL << -7LL;
        // Text counts only when all of it is an integer: "12a" does not give 12, nor "1e3" 1000.
        QTest::newRow("text that is not a number")
            << QByteArray("{\"id\":\"12a\",\"message_type\":\"x\",\"created_at\":\"1e3\"}") << 0LL
            << 0LL << 0LL;
        // Rounding down would turn -1.9 into -2; -1 is expected.
        QTest::newRow("fractions truncate toward zero")
            << QByteArray("{\"id\":1.9,\"message_type\":1.0,\"created_at\":-1.9}") << 1LL << 1LL
            << -1LL;
        QTest::newRow("null, boolean, list, map")
            << QByteArray("{\"id\":null,\"message_type\":true,\"created_at\":[1]}") << 0LL << 0LL
            << 0LL;
        QTest::newRow("unknown kind kept")
            << QByteArray("{\"message_type\":9}") << 0LL << 9LL << 0LL;
        // This is 2^53 + 1, the first whole number a double cannot hold: read through one, it
        // would come out as 9007199254740992.
        QTest::newRow("64-bit id")
            << QByteArray("{\"id\":9007199254740993}") << 9007199254740993LL << 0LL << 0LL;
    }

    void tolerantNumbers() {
        QFETCH(QByteArray, json);
        const ChatMessage m = message(json);
        QTEST(m.id, "id");
        QTEST(m.messageType, "messageType");
        QTEST(m.createdAt, "createdAt");
    }

    void textsAndFlags() {
        const ChatMessage empty = message("{}");
        QCOMPARE(empty.body, QString());
        QCOMPARE(empty.deliveryStatus, QString("sent"));
        QVERIFY(!empty.isPrivate);
        QVERIFY(empty.attachments.isEmpty());

        const ChatMessage numeric =
            message("{\"content\":42,\"status\":\"read\",\"private\":true}");
        QCOMPARE(numeric.body, QString("42"));
        QCOMPARE(numeric.deliveryStatus, QString("read"));
        QVERIFY(numeric.isPrivate);

        // Only the JSON value true makes a message private; the tolerance shown to numbers does
        // not extend to flags.
        QVERIFY(!message("{\"private\":\"true\"}").isPrivate);
        QVERIFY(!message("{\"private\":1}").isPrivate);
        // A null status counts as an absent one.
        QCOMPARE(message("{\"content\":null,\"status\":null}").deliveryStatus, QString("sent"));
    }

    void writer_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<qint64>("id");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("kind");
        // The available_name wins over the name when both are there; the bot below has only a
        // name.
        QTest::newRow("agent") << QByteArray("{\"sender\":{\"id\":7,\"name\":\"Ana Diaz\","
                                             "\"available_name\":\"Ana\",\"type\":\"user\"}}")
                               << 7LL << "Ana"
                               << "user";
        QTest::newRow("bot") << QByteArray("{\"sender\":{\"id\":2,\"name\":\"Robô\","
                                           "\"type\":\"agent_bot\"}}")
                             << 2LL << "Robô"
                             << "agent_bot";
        // Without a sender object the writer comes from two flat fields. The type is spelled
        // differently there, so AgentBot must turn into agent_bot to match the other form; no name
        // is given, so it stays empty.
        QTest::newRow("live event columns")
            << QByteArray("{\"sender_id\":9,\"sender_type\":\"AgentBot\"}") << 9LL << QString()
            << "agent_bot";
        QTest::newRow("none") << QByteArray("{}") << 0LL << QString() << QString();
    }

    void writer() {
        QFETCH(QByteArray, json);
        const ChatMessage m = message(json);
        QTEST(m.senderId, "id");
        QTEST(m.senderName, "name");
        QTEST(m.senderKind, "kind");
    }

    void attachments() {
        const ChatMessage m = message(
            "{\"attachments\":[\"x\",\n            {\"file_type\":\"image\",\"data_url\":\"u\"},\n "
            "           {\"file_type\":\"audio\",\"data_url\":null,\"thumb_url\":\"t\"},\n         "
            "   {\"file_type\":\"Audio\"},\n            {}]}");
        // Five entries go in and four come out: the bare text is dropped, which shifts the indexes
        // by one, while the empty object is kept.
        QCOMPARE(m.attachments.size(), 4);
        QVERIFY(m.attachments[0].isImage());
        QCOMPARE(m.attachments[0].url, QString("u"));
        QVERIFY(m.attachments[1].isAudio());
        // A null data_url falls back to thumb_url.
        QCOMPARE(m.attachments[1].url, QString("t"));
        QVERIFY(!m.attachments[2].isAudio());
        QCOMPARE(m.attachments[3].fileKind, QString("file"));
        QCOMPARE(m.attachments[3].url, QString());
        QVERIFY(message("{\"attachments\":{\"file_type\":\"image\"}}").attachments.isEmpty());
    }

    // The name comes from the address, decoded; the size and the picture's sides from the
    // server when they make sense.
    void attachmentDetails_data() {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("name");
        QTest::addColumn<qint64>("size");
        QTest::addColumn<QSize>("picture");
        // The name is the last part of the path with %20 and %C3%A9 decoded and the query left
        // out.
        QTest::newRow("picture")
            << "{\"data_url\":\"https://h/b/redirect/x/foto%20de%20f%C3%A9.png?d=1\", "
               "\"file_size\":2048,\"width\":240,\"height\":420}"
            << "foto de fé.png" << qint64(2048) << QSize(240, 420);
        QTest::newRow("no name in the address")
            << "{\"data_url\":\"https://h/\",\"extension\":\"pdf\"}"
            << "arquivo.pdf" << qint64(0) << QSize();
        QTest::newRow("nothing") << "{}"
                                 << "arquivo" << qint64(0) << QSize();
        // A negative size reads as 0. One bad side voids both, so the picture is the invalid
        // QSize() and not 0 by 10.
        QTest::newRow("nonsense sizes")
            << "{\"data_url\":\"u.png\",\"file_size\":-5,\"width\":0,\"height\":10}"
            << "u.png" << qint64(0) << QSize();
        QTest::newRow("sides as text")
            << "{\"data_url\":\"u.png\",\"width\":\"64\",\"height\":\"32\"}"
            << "u.png" << qint64(0) << QSize();
    }
    void attachmentDetails() {
        QFETCH(QString, json);
        // A single arg call leaves the %20 inside the inserted text alone; a second call on the
        // result would take it for a place marker.
        const ChatMessage m = message(QStringLiteral("{\"attachments\":[%1]}").arg(json).toUtf8());
        QCOMPARE(m.attachments.size(), 1);
        QTEST(m.attachments[0].fileName, "name");
        QTEST(m.attachments[0].fileSize, "size");
        QTEST(m.attachments[0].pictureSize, "picture");
    }
};

// The guiless main creates a QCoreApplication, so no display is needed. The moc include after it
// is required because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestChatMessage)
#include "tst_chat_message.moc"

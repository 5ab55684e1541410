/*
 * Tests how a chat timeline orders, describes, lays out and draws its messages, from the model up
 * to a shown view. Some cases ask the model, the text layout or the delegate's static description
 * directly. Others put messages in a real view and read back row heights, bubbles and attachment
 * boxes. A slot whose name ends in _data fills a table, and the slot of the same name without that
 * ending runs once for each of its rows. One local server, started in initTestCase, answers the
 * picture requests, and the expected time labels depend on the zone set there.
 */
#include "common/berlin_time.h"
#include "standin_server.h"
#include "theme.h"
#include "timeline_fixture.h"
#include "ui/image_loader.h"
#include "ui/text_clamp.h"
#include "widgets/chat_timeline_model.h"
#include "widgets/chat_timeline_view.h"
#include "widgets/message_bubble_delegate.h"
#include "widgets/whatsapp_text_layout.h"

#include <QAbstractItemModelTester>
#include <QDateTime>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

using Shown = MessageBubbleDelegate::Shown;
using Kind = MessageBubbleDelegate::ShownAttachment::Kind;
using Side = MessageBubbleDelegate::Side;

namespace {

// Counts the rows a view asks for their heights.
class CountingDelegate : public MessageBubbleDelegate {
public:
    using MessageBubbleDelegate::MessageBubbleDelegate;
    // Counts the call and then passes it on unchanged, so the view lays its rows out with the real
    // heights while the test learns how many it asked for.
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override {
        ++asked;
        return MessageBubbleDelegate::sizeHint(option, index);
    }
    // Mutable because sizeHint is const. The test sets it back to zero after the first layout, so
    // that only the rows measured by the following change are counted.
    mutable int asked = 0;
};

// Gives the place of every row, including those scrolled out of sight. The rectangles are relative
// to the viewport, so two lists can be compared only while the view has the same scroll offset.
QList<QRect> rowRects(const QAbstractItemView &view) {
    QList<QRect> rects;
    for (int row = 0; row < view.model()->rowCount(); ++row)
        rects << view.visualRect(view.model()->index(row, 0));
    return rects;
}

} // namespace

// Qt Test calls initTestCase before any table or test slot, so even the _data slots can use the
// server's address. Each test builds its own model or view. Apart from the server they share the
// text scale of Theme, which a test that changes it has to set back.
class TestMessageBubble : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    // Covers the three ways messages enter the model: a new first page, an older page and a single
    // live message.
    void modelKeepsOrderAndSkipsKnownIds();
    void modelSpeaksForTheRows_data();
    void modelSpeaksForTheRows();

    void formattedRunsCarryTheirStyles_data();
    void formattedRunsCarryTheirStyles();
    void textWrapsInLineBoxes();
    void rowShowsItsLinesAndWriter_data();
    void rowShowsItsLinesAndWriter();

    void bubbleLooksByKindAndNote_data();
    void bubbleLooksByKindAndNote();
    void tickFollowsDeliveryStatus_data();
    void tickFollowsDeliveryStatus();
    void activityIsACentredPill();
    void attachmentsShowByKind_data();
    void attachmentsShowByKind();
    void aShortenedChipKeepsTheWholeExtension();
    void pictureArrivesOrBecomesChip_data();
    void pictureArrivesOrBecomesChip();
    void attachmentOnlyMessageHasNoTextLine();
    void everyAttachmentHasItsOwnBox_data();
    void everyAttachmentHasItsOwnBox();
    void aPictureOfUnknownSizeTakesItsOwnShape();
    void bubblesKeepToTheirSideAndWidth();
    void rowsFollowTheTextScale();
    void estimatedRowsBecomeExact();
    void aChangeMeasuresOnlyItsRows_data();
    void aChangeMeasuresOnlyItsRows();
    void timeLabelIsTheLocalTimeOfDay_data();
    void timeLabelIsTheLocalTimeOfDay();

private:
    // Its address goes into attachment URLs, so it has to be listening before a table or a test
    // asks for baseUrl.
    StandinServer m_server;
};

// A skip or a failure here keeps every other slot from running, so no time label is compared in
// the wrong zone and no picture test runs without its server.
void TestMessageBubble::initTestCase() {
    // A zone with daylight saving, for the labels around its changes.
    if (!useBerlinTime())
        QSKIP("The system is not on Berlin's time (Windows takes no zone from TZ).");
    // Sends the standard cache and data paths to test locations, so a run leaves the user's own
    // files alone.
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_server.listen());
}

void TestMessageBubble::modelKeepsOrderAndSkipsKnownIds() {
    ChatTimelineModel model;
    // Follows every signal of the model and fails the test when an insertion or a reset is
    // announced wrongly, for example with a row count that does not match.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.setMessages({message(10, "a"), message(11, "b")});
    // Created after the first page is set, so it records only the insertions made by the calls
    // below.
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    model.prependOlder({message(7, "x"), message(8, "y")});
    // The arguments of rowsInserted are parent, first and last. Two older messages have to arrive
    // as one insertion of rows 0 to 1, not as two insertions of one row.
    QCOMPARE(inserted.size(), 1);
    QCOMPARE(inserted.first().at(1).toInt(), 0);
    QCOMPARE(inserted.first().at(2).toInt(), 1);
    model.append(message(12, "c"));
    // Ids 11 and 8 are already present, one from the first page and one from the older page, so
    // neither call may add a row. The empty page must not announce anything either.
    model.append(message(11, "b again"));
    model.append(message(8, "y again"));
    model.prependOlder({});
    QCOMPARE(ids(model.messages()), (QList<qint64>{7, 8, 10, 11, 12}));
    // Of the five calls only the page with 7 and 8 and the live message 12 inserted rows, which
    // makes two signals.
    QCOMPARE(inserted.size(), 2);
    QCOMPARE(model.index(4).data(ChatTimelineModel::IdRole).toLongLong(), 12);
    QCOMPARE(model.index(0).data(ChatTimelineModel::MessageRole).value<ChatMessage>().body,
             QStringLiteral("x"));
    // A new first page forgets the old one; a live message takes its place by id.
    model.setMessages({message(20, "n")});
    // Id 10 was in the first page, but the reset dropped it from the known ids, so it is accepted
    // again. Being smaller than 20 it goes before it, although it was appended.
    model.append(message(10, "back"));
    QCOMPARE(ids(model.messages()), (QList<qint64>{10, 20}));
}

void TestMessageBubble::modelSpeaksForTheRows_data() {
    QTest::addColumn<ChatMessage>("message");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("status");
    // Built from a local date and time, so the expected "09:05" is right in whatever zone the test
    // runs. Only the incoming message gets it; the other rows have no time, and their spoken text
    // ends without one.
    const qint64 at = QDateTime(QDate(2024, 6, 10), QTime(9, 5)).toSecsSinceEpoch();
    ChatMessage incoming = message(1, "Olá");
    incoming.createdAt = at;
    QTest::newRow("incoming") << incoming << "Contato, Olá, 09:05" << QString();
    ChatMessage outgoing = message(2, "Oi", ChatMessage::Outgoing);
    outgoing.deliveryStatus = QStringLiteral("read");
    QTest::newRow("outgoing read") << outgoing << "Você, Oi"
                                   << "Lida";
    // The copy keeps the "read" status of the outgoing message, yet the expected description is
    // empty: a private note does not report a delivery.
    ChatMessage note = outgoing;
    note.isPrivate = true;
    QTest::newRow("note") << note << "Nota privada de Você, Oi" << QString();
    ChatMessage mention = note;
    mention.body = QStringLiteral("[@Ana Diaz](mention://user/7/Ana%20Diaz) pode ver?");
    QTest::newRow("a note with a mention")
        << mention << "Nota privada de Você, @Ana Diaz pode ver?" << QString();
    // Without a body, the kind of attachment stands where the text would be, so the row is never
    // announced by its sender alone.
    QTest::newRow("picture only") << message(3, {}, ChatMessage::Incoming,
                                             {attachment("image", "u")})
                                  << "Contato, Imagem" << QString();
    // An activity has no speaker, so its text is spoken without a name before it.
    QTest::newRow("activity") << message(4, "Conversa resolvida", ChatMessage::Activity)
                              << "Conversa resolvida" << QString();
}

void TestMessageBubble::modelSpeaksForTheRows() {
    QFETCH(ChatMessage, message);
    QFETCH(QString, text);
    QFETCH(QString, status);
    ChatTimelineModel model;
    model.setMessages({message});
    QCOMPARE(model.index(0).data(Qt::AccessibleTextRole).toString(), text);
    QCOMPARE(model.index(0).data(Qt::AccessibleDescriptionRole).toString(), status);
}

// Each table row gives the raw text, the scale, the text left once the markers are gone, and one
// letter for each run expected in it.
void TestMessageBubble::formattedRunsCarryTheirStyles_data() {
    QTest::addColumn<QString>("raw");
    QTest::addColumn<qreal>("scale");
    QTest::addColumn<QString>("shown");
    // One letter per run: p plain, b bold, i italic, s struck, m monospace.
    QTest::addColumn<QString>("styles");
    // The spaces between the marked words are plain runs of their own, so four words give seven
    // runs: b p i p s p m.
    QTest::newRow("all markers") << "*a* _b_ ~c~ `d`" << 1.0 << "a b c d"
                                 << "bpipspm";
    QTest::newRow("scaled") << "Olá *mundo* `x`" << 1.5 << "Olá mundo x"
                            << "pbpm";
    // Only the outer marker counts. The underscores inside stay as characters of one bold run.
    QTest::newRow("no nesting") << "*_a_*" << 1.0 << "_a_"
                                << "b";
    QTest::newRow("empty") << "" << 1.0 << ""
                           << "";
    // Line breaks become U+2028, which a text layout breaks at within one paragraph, and "\r\n"
    // becomes a single one. The separators belong to the plain runs: "a" is bold, the first
    // separator plain, "b" italic, " x" with the second separator plain, and "c" monospace.
    QTest::newRow("a style per line") << "*a*\n_b_ x\r\n`c`" << 1.0 << "a\u2028b x\u2028c"
                                      << "bpipm";
    // c: a colleague's mention, read as "@" and the name on a tint, never as its link.
    QTest::newRow("a mention") << "Oi [@Ana Diaz](mention://user/7/Ana%20Diaz), *já* viu?" << 1.0
                               << "Oi @Ana Diaz, já viu?"
                               << "pcpbp";
    // The underscores of "ana_b_c" would make an italic "b" in ordinary text. Inside a mention
    // they are part of the name, so the whole name is one run.
    QTest::newRow("markers in a mentioned name stay")
        << "[@ana_b_c](mention://user/9/ana_b_c) [@Time](mention://team/2/Time)" << 1.0
        << "@ana_b_c @Time"
        << "cpc";
}

void TestMessageBubble::formattedRunsCarryTheirStyles() {
    QFETCH(QString, raw);
    QFETCH(qreal, scale);
    QFETCH(QString, shown);
    QFETCH(QString, styles);
    const QColor ink(QRgb(0xFF1E1B2E));
    const auto styled = WhatsAppTextLayout::style(raw, ink, scale);
    QCOMPARE(styled.text, shown);
    QCOMPARE(styled.formats.size(), styles.size());
    // QFontInfo reports the font really chosen, in whole pixels, so a size such as 21.75 at scale
    // 1.5 can only be met to within one pixel.
    QVERIFY(qAbs(QFontInfo(styled.font).pixelSize() - 14.5 * scale) <= 1.0);
    QCOMPARE(styled.lineAdvance, 14.5 * scale * 1.3);
    int next = 0;
    for (qsizetype i = 0; i < styles.size(); ++i) {
        const QTextLayout::FormatRange &range = styled.formats.at(i);
        const QChar style = styles.at(i);
        // Each run has to start where the one before it ended. Together with the last check, that
        // the ends add up to the length of the text, this proves that the runs cover every
        // character once, with no gap or overlap.
        QCOMPARE(range.start, next);
        next += range.length;
        QCOMPARE(range.format.foreground().color(), ink);
        QCOMPARE(range.format.fontWeight() == QFont::Bold, style == u'b');
        QCOMPARE(range.format.fontItalic(), style == u'i');
        QCOMPARE(range.format.fontStrikeOut(), style == u's');
        QCOMPARE(range.format.background().style() != Qt::NoBrush, style == u'c');
        const bool mono = style == u'm';
        QCOMPARE(range.format.fontFamilies().toStringList().contains(QStringLiteral("monospace")),
                 mono);
        // Monospace runs are slightly smaller than the rest, 14.0 against 14.5, and both grow with
        // the scale: at 1.5 they are 21 and 21.75.
        QVERIFY(qAbs(WhatsAppTextLayout::pixelSize(range.format) - (mono ? 14.0 : 14.5) * scale) <
                0.01);
    }
    QCOMPARE(next, int(shown.size()));
}

void TestMessageBubble::textWrapsInLineBoxes() {
    const auto styled =
        WhatsAppTextLayout::style(QStringLiteral("um dois três quatro cinco seis"), Qt::black, 1.0);
    QTextLayout wide;
    // At 2000 pixels the sentence fits on one line, so this height is that of a single line box
    // and the measure for the wrapped text below.
    const QSizeF one = WhatsAppTextLayout::layOut(wide, styled, 2000);
    QCOMPARE(wide.lineCount(), 1);
    QVERIFY(one.height() >= 14.5 * 1.3);
    QTextLayout narrow;
    const QSizeF many = WhatsAppTextLayout::layOut(narrow, styled, 60);
    QVERIFY(narrow.lineCount() >= 3);
    QVERIFY(many.width() <= 60);
    // Every line takes the same box, so the height is an exact multiple of one line. A gap added
    // between lines or a different last line would break this.
    QCOMPARE(many.height(), one.height() * narrow.lineCount());
}

// The signed-in agent is 5 in these rows.
void TestMessageBubble::rowShowsItsLinesAndWriter_data() {
    // The spoken text keeps the body as it was sent, with its markers and line breaks, while the
    // line count is that of the text as laid out.
    QTest::addColumn<ChatMessage>("message");
    QTest::addColumn<int>("lines");
    QTest::addColumn<QString>("writer");
    QTest::addColumn<QString>("spoken");
    QTest::newRow("lines") << message(1, "Linha 1\nLinha 2\nLinha 3") << 3 << QString()
                           << "Contato, Linha 1\nLinha 2\nLinha 3";
    // "\r\n" counts as one break and a lone "\r" as another, which gives the three lines a, b and
    // c.
    QTest::newRow("carriage returns")
        << message(1, "a\r\nb\rc") << 3 << QString() << "Contato, a\r\nb\rc";
    QTest::newRow("styles across lines")
        << written(1, "*negrito*\n_itálico_ ~riscado~\n`mono`", "user", 5, "Eu") << 3 << QString()
        << "Você, *negrito*\n_itálico_ ~riscado~\n`mono`";
    QTest::newRow("another agent") << written(1, "Oi\nTudo bem?", "user", 7, "Ana") << 2 << "Ana"
                                   << "Ana, Oi\nTudo bem?";
    QTest::newRow("another agent's note")
        << written(1, "Ligar amanhã", "user", 7, "Ana", true) << 1 << "Ana"
        << "Nota privada de Ana, Ligar amanhã";
    QTest::newRow("bot") << written(1, "Olá!\nSou o robô", "agent_bot", 2, "Robô") << 2 << "Robô"
                         << "Robô, Olá!\nSou o robô";
    // With no name to show, the row falls back to "Bot", both above the text and for screen
    // readers.
    QTest::newRow("unnamed bot") << written(1, "Olá!", "agent_bot", 0, QString()) << 1 << "Bot"
                                 << "Bot, Olá!";
    QTest::newRow("the agent's own")
        << written(1, "Oi", "user", 5, "Eu") << 1 << QString() << "Você, Oi";
    // Ids of contacts and agents may coincide, so the kind of sender decides: 7 is Ana among the
    // users, but here it is a contact, who gets no writer line.
    QTest::newRow("a contact with an agent's id")
        << written(1, "Oi", "contact", 7, "Bia") << 1 << QString() << "Contato, Oi";
}

// What a row draws and says: its text keeps its lines (the row grows by a line box for each),
// and a message another agent or a bot sent names them above the text and to screen readers.
void TestMessageBubble::rowShowsItsLinesAndWriter() {
    QFETCH(ChatMessage, message);
    QFETCH(int, lines);
    QFETCH(QString, writer);
    QFETCH(QString, spoken);
    // The same message with its breaks turned into spaces, so the two rows differ in height by
    // nothing but the extra lines. It needs an id of its own, as the model skips ids it already
    // knows.
    ChatMessage flat = message;
    flat.id = 2;
    flat.body = WhatsAppTextLayout::lineFeedsOnly(message.body).replace(u'\n', u' ');
    // The same message sent by the signed-in agent. It differs from the first only in its writer,
    // so comparing the two shows what the name adds to the row.
    ChatMessage own = message;
    own.id = 3;
    own.senderId = 5;
    own.senderKind = QStringLiteral("user");
    Timeline timeline({message, flat, own});
    // Decides which sender counts as the agent, so it has to be set before the writers and the
    // spoken text are read.
    timeline.model.setMyAgentId(5);

    QTextLayout layout;
    // The width is ample for these short texts, so each line counted comes from a break in the
    // body and none from wrapping.
    WhatsAppTextLayout::layOut(layout, WhatsAppTextLayout::style(message.body, Qt::black, 1.0),
                               2000);
    QCOMPARE(layout.lineCount(), lines);
    const qreal lineBox = 14.5 * 1.3;
    // Three lines against one have to add two line boxes, 2 × 18.85 = 37.7 pixels. The slack of
    // two pixels covers the rounding of row heights to whole pixels.
    QTRY_VERIFY(qAbs(timeline.height(0) - timeline.height(1) - (lines - 1) * lineBox) <= 2);

    QCOMPARE(timeline.shown(0).writer, writer);
    QCOMPARE(timeline.model.index(0).data(Qt::AccessibleTextRole).toString(), spoken);
    if (!writer.isEmpty() && message.messageType == ChatMessage::Outgoing) {
        // The agent's own copy names no writer and is therefore lower, and the name has a colour
        // that sets it apart from the text.
        QVERIFY(timeline.shown(2).writer.isEmpty());
        QVERIFY(timeline.height(0) > timeline.height(2));
        QVERIFY(timeline.shown(0).writerColor != timeline.shown(0).textColor);
    }
    // Grabbing the view runs the painting code for these rows, which reading heights and
    // descriptions alone would not do.
    QVERIFY(!timeline.view.grab().isNull());
}

void TestMessageBubble::bubbleLooksByKindAndNote_data() {
    QTest::addColumn<qint64>("type");
    QTest::addColumn<bool>("note");
    QTest::addColumn<int>("side");
    QTest::addColumn<QColor>("background");
    QTest::addColumn<QColor>("ink");
    QTest::addColumn<QColor>("time");
    QTest::addColumn<bool>("tick");
    QTest::addColumn<bool>("shadow");
    const QColor white(Qt::white);
    const QColor yellow(QRgb(0xFFFEF9C3));
    const QColor violet(QRgb(0xFF6C5CE7));
    const QColor ink(QRgb(0xFF1E1B2E));
    const QColor grey(QRgb(0xFF94A3B8));
    // White at an alpha of 178 out of 255, about 70 percent, so the time and the ordinary ticks
    // are fainter than the white text on violet.
    const QColor faintWhite(255, 255, 255, 178);
    const int left = int(Side::Left);
    const int right = int(Side::Right);
    // The side follows the message type and the yellow ground follows the note flag. The tick
    // needs both: outgoing and not a note. The shadow depends on the side alone, so an incoming
    // note has one and an agent's note has not.
    QTest::newRow("outgoing") << qint64(1) << false << right << violet << white << faintWhite
                              << true << false;
    QTest::newRow("agent's note") << qint64(1) << true << right << yellow << ink << grey << false
                                  << false;
    QTest::newRow("incoming") << qint64(0) << false << left << white << ink << grey << false
                              << true;
    QTest::newRow("incoming note")
        << qint64(0) << true << left << yellow << ink << grey << false << true;
    QTest::newRow("template") << qint64(3) << false << left << white << ink << grey << false
                              << true;
    // A type that is not known gets the look of an incoming message, so it still shows as a
    // readable bubble.
    QTest::newRow("unknown kind") << qint64(9) << false << left << white << ink << grey << false
                                  << true;
}

void TestMessageBubble::bubbleLooksByKindAndNote() {
    QFETCH(qint64, type);
    QFETCH(bool, note);
    QFETCH(int, side);
    QFETCH(QColor, background);
    QFETCH(QColor, ink);
    QFETCH(QColor, time);
    QFETCH(bool, tick);
    QFETCH(bool, shadow);
    ChatMessage m = message(1, QStringLiteral("texto"), type);
    m.isPrivate = note;
    m.createdAt = QDateTime(QDate(2020, 1, 2), QTime(23, 7)).toSecsSinceEpoch();
    // The description is worked out from the message alone, with no model or view, so these looks
    // can be checked without any layout.
    const Shown s = MessageBubbleDelegate::shown(m);
    QVERIFY(!s.activity);
    QCOMPARE(int(s.side), side);
    QCOMPARE(s.background, background);
    QCOMPARE(s.textColor, ink);
    QCOMPARE(s.timeColor, time);
    QCOMPARE(s.time, QStringLiteral("23:07"));
    QCOMPARE(!s.tickIcon.isEmpty(), tick);
    QCOMPARE(s.shadow, shadow);
    // The sharp corner sits on the writer's side.
    const bool outgoing = side == int(Side::Right);
    // Three corners' worth of roundness is not assumed here: only the two bottom radii are
    // compared, and they swap between 16 and 4 with the side.
    QCOMPARE(s.bottomLeftRadius, outgoing ? 16 : 4);
    QCOMPARE(s.bottomRightRadius, outgoing ? 4 : 16);
}

void TestMessageBubble::tickFollowsDeliveryStatus_data() {
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("icon");
    QTest::addColumn<int>("size");
    QTest::addColumn<QColor>("color");
    const QColor faintWhite(255, 255, 255, 178);
    QTest::newRow("failed") << "failed"
                            << "error_outline" << 13 << QColor(QRgb(0xFFFFD2D2));
    QTest::newRow("read") << "read"
                          << "done_all" << 14 << QColor(QRgb(0xFF7FD1FF));
    QTest::newRow("delivered") << "delivered"
                               << "done_all" << 14 << faintWhite;
    QTest::newRow("progress") << "progress"
                              << "schedule" << 12 << faintWhite;
    QTest::newRow("sent") << "sent"
                          << "done" << 14 << faintWhite;
    // A status outside the list still gets the single "done" tick. The comparison is exact, so
    // "Read" with a capital counts as unlisted too.
    QTest::newRow("unlisted") << "queued"
                              << "done" << 14 << faintWhite;
    QTest::newRow("other case") << "Read"
                                << "done" << 14 << faintWhite;
}

void TestMessageBubble::tickFollowsDeliveryStatus() {
    QFETCH(QString, status);
    QFETCH(QString, icon);
    QFETCH(int, size);
    QFETCH(QColor, color);
    ChatMessage m = message(1, QStringLiteral("oi"), ChatMessage::Outgoing);
    m.deliveryStatus = status;
    // Without a time the tick stays.
    const Shown s = MessageBubbleDelegate::shown(m);
    QCOMPARE(s.time, QString());
    QCOMPARE(s.tickIcon, icon);
    QCOMPARE(s.tickSize, size);
    QCOMPARE(s.tickColor, color);
}

void TestMessageBubble::activityIsACentredPill() {
    // The message carries a picture and a time on purpose: the checks below show that an activity
    // drops both, as well as the tick.
    ChatMessage activity = message(1, QStringLiteral("Conversa atribuída a Ana"),
                                   ChatMessage::Activity, {attachment("image", "u")});
    activity.createdAt = 1'700'000'000;
    Timeline timeline({activity});
    const Shown s = timeline.shown(0);
    QVERIFY(s.activity);
    QCOMPARE(s.background, QColor(QRgb(0xFFF0EDF5)));
    QCOMPARE(s.textColor, QColor(QRgb(0xFF94A3B8)));
    QCOMPARE(s.time, QString());
    QCOMPARE(s.tickIcon, QString());
    QVERIFY(s.attachments.isEmpty());
    const QRect row = timeline.view.visualRect(timeline.model.index(0));
    const QRect pill = timeline.bubble(0);
    // When the row and the pill differ by an odd number of pixels the centres cannot match
    // exactly, so one pixel of difference is allowed.
    QVERIFY(qAbs(pill.center().x() - row.center().x()) <= 1);
    QVERIFY(timeline.pieces(0).isEmpty());
}

void TestMessageBubble::attachmentsShowByKind_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("url");
    QTest::addColumn<int>("shown");
    QTest::addColumn<QString>("label");
    QTest::newRow("picture") << "image"
                             << "http://127.0.0.1:1/a.png" << int(Kind::Picture) << QString();
    // A picture or a recording without an address has nothing to load or play, so it becomes a
    // chip, and with no file name to take from the address the label is a general one.
    QTest::newRow("picture without url") << "image"
                                         << "" << int(Kind::Chip) << "📎 Arquivo";
    QTest::newRow("audio") << "audio"
                           << "http://127.0.0.1:1/a.m4a" << int(Kind::Audio) << QString();
    QTest::newRow("audio without url") << "audio"
                                       << "" << int(Kind::Chip) << "📎 Arquivo";
    // The label is the last part of the address with its percent codes decoded, so
    // "nota%20fiscal.pdf" reads "nota fiscal.pdf".
    QTest::newRow("file") << "file"
                          << "http://127.0.0.1:1/nota%20fiscal.pdf" << int(Kind::Chip)
                          << "📎 nota fiscal.pdf";
    // The kind is compared exactly, so "Image" is not a picture and shows as an ordinary file.
    QTest::newRow("other case") << "Image"
                                << "http://127.0.0.1:1/a.png" << int(Kind::Chip) << "📎 a.png";
    // A file that would run says that a tap saves it; its name is the one saved, without the
    // override that would show it as "faturaexe.pdf".
    QTest::newRow("program") << "file"
                             << "http://127.0.0.1:1/boleto.pdf.exe" << int(Kind::Chip)
                             << "📎 boleto.pdf.exe · Salvar";
    QTest::newRow("disguised program") << "file"
                                       << "http://127.0.0.1:1/fatura%E2%80%AEfdp.exe"
                                       << int(Kind::Chip) << "📎 faturafdp.exe · Salvar";
    // CONOUT$ names a console device on Windows, even with an extension after it, so the name gets
    // an underscore in front.
    QTest::newRow("reserved name")
        << "file"
        << "http://127.0.0.1:1/CONOUT$.log" << int(Kind::Chip) << "📎 _CONOUT$.log";
    // Audio that is not on the web is a file, and a tap on it meets the download's refusal; a
    // picture there fails to load like any other and becomes the "Imagem" chip.
    QTest::newRow("audio at a file address")
        << "audio"
        << "file:///tmp/voz.m4a" << int(Kind::Chip) << "📎 voz.m4a";
    QTest::newRow("picture at a file address")
        << "image"
        << "file:///tmp/a.png" << int(Kind::Picture) << QString();
}

void TestMessageBubble::attachmentsShowByKind() {
    QFETCH(QString, kind);
    QFETCH(QString, url);
    QFETCH(int, shown);
    QFETCH(QString, label);
    const Shown s = MessageBubbleDelegate::shown(
        message(1, QStringLiteral("legenda"), ChatMessage::Outgoing, {attachment(kind, url)}));
    QCOMPARE(s.attachments.size(), 1);
    QCOMPARE(int(s.attachments.first().kind), shown);
    QCOMPARE(s.attachments.first().label, label);
    // Only the label is decoded and cleaned up. The address has to stay exactly as received,
    // because it is what gets opened or loaded.
    QCOMPARE(s.attachments.first().url, url);
}

// However narrow the bubble, a long name shows how it really ends.
void TestMessageBubble::aShortenedChipKeepsTheWholeExtension() {
    // The name is too long for every width below, and it holds ".pdf" followed by 40 spaces before
    // the real ending. Cut at the end it would pass for a PDF, so the end has to survive the
    // shortening.
    const QString url = QStringLiteral("http://127.0.0.1:1/") + QString(150, u'a') +
                        QStringLiteral(".pdf") + QString(40, u' ') + QStringLiteral(".exe");
    const Shown s = MessageBubbleDelegate::shown(
        message(1, {}, ChatMessage::Incoming, {attachment(QStringLiteral("file"), url)}));
    const auto &piece = s.attachments.first();
    QCOMPARE(piece.tail, QStringLiteral(".exe · Salvar"));
    const QFontMetrics metrics(Theme::font(FontRole::Body));
    for (int width : {150, 200, 260}) {
        // The start and the tail are kept and the ellipsis stands between them, as in "📎 aaa….exe
        // · Salvar". The result is measured with the same font metrics that shortened it, or the
        // width check would mean nothing.
        const QString shown = TextClamp::elidedKeepingEnd(piece.label, piece.tail, metrics, width);
        QVERIFY2(shown.endsWith(piece.tail), qPrintable(shown));
        QVERIFY(shown.startsWith(QStringLiteral("📎 aaa")));
        QVERIFY(shown.contains(QChar(0x2026)));
        QVERIFY(metrics.horizontalAdvance(shown) <= width);
    }
    // With room to spare the label comes back whole, without an ellipsis.
    QCOMPARE(TextClamp::elidedKeepingEnd(piece.label, piece.tail, metrics, 100'000), piece.label);
}

void TestMessageBubble::pictureArrivesOrBecomesChip_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("arrives");
    QTest::newRow("picture") << "cliente.png" << true;
    QTest::newRow("missing picture") << "ausente" << false;
}

void TestMessageBubble::pictureArrivesOrBecomesChip() {
    QFETCH(QString, file);
    QFETCH(bool, arrives);
    const QString url = m_server.baseUrl() + QStringLiteral("/media/") + file;
    Timeline timeline({message(1, {}, ChatMessage::Incoming, {attachment("image", url)})});
    // Read before waiting for the server, so it is the height of the row while the picture's place
    // is still empty.
    const int loadingHeight = timeline.height(0);
    QCOMPARE(int(timeline.shown(0).attachments.first().kind), int(Kind::Picture));
    // Waits for either outcome, so a wrong one fails at the comparison below with its value
    // instead of running into the timeout.
    QTRY_VERIFY(timeline.shown(0).attachments.first().ready ||
                timeline.shown(0).attachments.first().kind == Kind::Chip);
    const auto piece = timeline.shown(0).attachments.first();
    QCOMPARE(piece.ready, arrives);
    QCOMPARE(piece.label, arrives ? QString() : QStringLiteral("Imagem"));
    // The chip is lower than the picture box; the row shrinks to it.
    if (arrives)
        QCOMPARE(timeline.height(0), loadingHeight);
    else
        QTRY_VERIFY(timeline.height(0) < loadingHeight);
}

void TestMessageBubble::attachmentOnlyMessageHasNoTextLine() {
    const QString audio = QStringLiteral("http://127.0.0.1:1/a.m4a");
    Timeline timeline(
        {message(1, {}, ChatMessage::Outgoing, {attachment("audio", audio)}),
         message(2, QStringLiteral("ouça"), ChatMessage::Outgoing, {attachment("audio", audio)})});
    QCOMPARE(timeline.shown(0).text, QString());
    // The rows differ only in the text, so the lower first row shows that an empty body takes no
    // line, not even a blank one.
    QVERIFY(timeline.height(0) < timeline.height(1));
    for (int row : {0, 1}) {
        const QRect player = timeline.pieces(row).constFirst();
        QCOMPARE(player.width(), 210);
        QVERIFY(timeline.bubble(row).contains(player));
    }
}

void TestMessageBubble::everyAttachmentHasItsOwnBox_data() {
    QTest::addColumn<QList<Attachment>>("attachments");
    // The sizes are in the order of the attachments, which is also their order from top to bottom.
    QTest::addColumn<QList<QSize>>("boxes"); // an invalid size: any (a chip's follows its font)
    QTest::addColumn<QString>("spoken");
    const QString media = m_server.baseUrl() + QStringLiteral("/media/");
    const Attachment voice1 = attachment("audio", media + "a1.wav");
    const Attachment voice2 = attachment("audio", media + "a2.wav");
    const Attachment file = attachment("file", media + "contrato.pdf");
    // The file is the same each time and only the size given with the attachment changes. The box
    // follows that size, so it can be checked without waiting for the download.
    const auto picture = [&](const QSize &size) {
        return attachment("image", media + "comprovante-1.png", size);
    };
    const QSize audio(210, 44);
    QTest::newRow("two audios") << QList{voice1, voice2} << QList{audio, audio}
                                << "Contato, Áudio, Áudio";
    // The picture has to shrink by 320 / 420 to fit the height, which gives 240 × 320 / 420 =
    // 182.86, cut to 182 pixels of width.
    QTest::newRow("picture, audio and file")
        << QList{picture({240, 420}), voice1, file} << QList{QSize(182, 320), audio, QSize()}
        << "Contato, Imagem, Áudio, Arquivo";
    QTest::newRow("portrait picture")
        << QList{picture({240, 420})} << QList{QSize(182, 320)} << "Contato, Imagem";
    QTest::newRow("small picture, as it is")
        << QList{picture({120, 90})} << QList{QSize(120, 90)} << "Contato, Imagem";
    // The width is the limit here: 1000 × 200 shrinks by 240 / 1000 to 240 × 48.
    QTest::newRow("wide picture") << QList{picture({1000, 200})} << QList{QSize(240, 48)}
                                  << "Contato, Imagem";
    QTest::newRow("tiny picture, still a target")
        << QList{picture({20, 20})} << QList{QSize(48, 48)} << "Contato, Imagem";
    // Shrunk to a width of 240 the height would be 1.2 pixels, so it is raised to the least side
    // of 48, the same limit that makes the 20 × 20 picture 48 × 48.
    QTest::newRow("a line of a picture")
        << QList{picture({2000, 10})} << QList{QSize(240, 48)} << "Contato, Imagem";
    QTest::newRow("size not known yet")
        << QList{picture({})} << QList{QSize(240, 180)} << "Contato, Imagem";
}

// Each attachment gets a box of its own, one under the other inside the bubble: pictures in
// their own proportions within 240 × 320, each recording the player's box, files a chip.
void TestMessageBubble::everyAttachmentHasItsOwnBox() {
    QFETCH(QList<Attachment>, attachments);
    QFETCH(QList<QSize>, boxes);
    Timeline timeline({message(1, QStringLiteral("legenda"), ChatMessage::Incoming, attachments)});
    const QList<QRect> pieces = timeline.pieces(0);
    QCOMPARE(pieces.size(), boxes.size());
    const QRect bubble = timeline.bubble(0);
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        if (boxes.at(i).isValid())
            QCOMPARE(pieces.at(i).size(), boxes.at(i));
        QVERIFY(bubble.contains(pieces.at(i)));
        if (i > 0)
            QVERIFY(pieces.at(i).top() > pieces.at(i - 1).bottom());
    }
    // The caption is spoken last, as in "Contato, Áudio, Áudio, legenda", so leaving out the last
    // part gives the sender and the attachments, which is what the table holds.
    QTEST(timeline.model.index(0).data(Qt::AccessibleTextRole).toString().section(", ", 0, -2),
          "spoken");
    QVERIFY(!timeline.view.grab().isNull());
}

// A picture the server did not measure holds a 4:3 place until it arrives, then takes its own
// proportions: a portrait receipt is not cut to its middle.
void TestMessageBubble::aPictureOfUnknownSizeTakesItsOwnShape() {
    const QString url = m_server.baseUrl() + QStringLiteral("/media/comprovante-7.png");
    Timeline timeline({message(1, {}, ChatMessage::Incoming, {attachment("image", url)})});
    QCOMPARE(timeline.pieces(0).constFirst().size(), QSize(240, 180));
    QTRY_VERIFY(timeline.shown(0).attachments.first().ready);
    // The new proportions may reach the layout a little after the picture is ready, so the box is
    // waited for and not read at once.
    QTRY_COMPARE(timeline.pieces(0).constFirst().size(), QSize(182, 320));
    // The row has to grow along with the picture. If only the box grew, the bubble would run over
    // the next row.
    QVERIFY(timeline.bubble(0).height() <= timeline.height(0));
}

void TestMessageBubble::bubblesKeepToTheirSideAndWidth() {
    const QString longText = QStringLiteral("palavra ").repeated(80);
    Timeline timeline({message(1, QStringLiteral("oi")),
                       message(2, QStringLiteral("oi"), ChatMessage::Outgoing),
                       message(3, longText)});
    const QRect row = timeline.view.visualRect(timeline.model.index(0));
    const QRect incoming = timeline.bubble(0);
    const QRect outgoing = timeline.bubble(1);
    // Compares the gaps on both sides of the bubble instead of fixed margins: an incoming one has
    // the smaller gap on the left, an outgoing one on the right.
    QVERIFY(incoming.left() - row.left() < row.right() - incoming.right());
    QVERIFY(outgoing.left() - row.left() > row.right() - outgoing.right());
    // Eighty words would fill any width, so this bubble shows the limit of 76 percent of the
    // window, and its wrapped lines make the row several times as high as a short one.
    QVERIFY(timeline.bubble(2).width() <= qRound(timeline.view.window()->width() * 0.76));
    QVERIFY(timeline.height(2) > 4 * timeline.height(0));
}

void TestMessageBubble::rowsFollowTheTextScale() {
    Timeline timeline({message(1, QStringLiteral("uma mensagem *curta*"))});
    const int height = timeline.height(0);
    Theme::setTextScale(1.5);
    QTRY_VERIFY(timeline.height(0) > height);
    // The scale is shared by the whole program. Setting it back checks that rows shrink again to
    // the very same height, and leaves the normal scale for the tests that follow.
    Theme::setTextScale(1.0);
    QTRY_COMPARE(timeline.height(0), height);
}

void TestMessageBubble::estimatedRowsBecomeExact() {
    // Far from the newest end rows start with a guessed height; each ends as tall as the same
    // message measured on its own.
    QList<ChatMessage> messages;
    // Lengths run from 1 to 40 words, every seventh message has a second line with bold text, and
    // every third is an activity, so one guessed height cannot fit them all.
    for (int i = 0; i < 400; ++i)
        messages << message(i + 1,
                            QString(QStringLiteral("palavra ")).repeated(1 + i % 40) +
                                (i % 7 == 0 ? QStringLiteral("\nfim *forte*") : QString()),
                            i % 3 == 2 ? ChatMessage::Activity : ChatMessage::Incoming);
    Timeline timeline(messages);
    // The rows differ in shape: row 0 has one word and a second line, row 13 has 14 words, row 150
    // has 31, and row 299 is an activity of 20 words.
    for (int row : {0, 13, 150, 299}) {
        Timeline alone({messages.at(row)});
        QTRY_COMPARE(timeline.height(row), alone.height(0));
    }
    // The rows made exact moved those around them as a layout from scratch would, once every
    // estimate is exact (a row may be guessed right at once) and the view took the last band.
    QTRY_VERIFY(!timeline.delegate->isRefining());
    QCoreApplication::processEvents();
    const QList<QRect> settled = rowRects(timeline.view);
    // Lays everything out afresh with the exact heights. Any difference from the settled places
    // means that a correction moved the rows after it by the wrong amount.
    timeline.view.doItemsLayout();
    QCOMPARE(rowRects(timeline.view), settled);
}

void TestMessageBubble::aChangeMeasuresOnlyItsRows_data() {
    QTest::addColumn<QString>("change");
    // The exact number of heights the view may ask for, equal to the number of rows the change
    // adds or alters.
    QTest::addColumn<int>("measured");
    QTest::newRow("a live message") << "live" << 1;
    QTest::newRow("a page of older messages") << "older" << 20;
    QTest::newRow("a message edited longer") << "edited" << 1;
}

void TestMessageBubble::aChangeMeasuresOnlyItsRows() {
    // In a long conversation a change asks only its own rows for their heights, every row then
    // sits where a layout from scratch puts it, and the rows the agent reads stay in place.
    QFETCH(QString, change);
    QFETCH(int, measured);
    QList<ChatMessage> messages;
    // The ids run from 1000 to 2999, which leaves room for older ones below and a live one above
    // without meeting a known id.
    for (int i = 0; i < 2000; ++i)
        messages << message(1000 + i, QString(QStringLiteral("palavra ")).repeated(1 + i % 30),
                            i % 9 == 4 ? ChatMessage::Activity : ChatMessage::Incoming);
    ChatTimelineModel model;
    model.setMessages(messages);
    ChatTimelineView view;
    auto *delegate = new CountingDelegate(&view);
    view.setItemDelegate(delegate);
    view.setModel(&model);
    view.resize(480, 760);
    view.show();
    // Makes sure there is enough to scroll, so that the offset of 3000 lies well inside the
    // conversation and is not held back by either end.
    QVERIFY(view.maxOffset() > 6000);
    view.setOffset(3000);
    const QModelIndex read = view.indexAt(QPoint(10, 380));
    QVERIFY(read.isValid());
    // Follows its message when rows are inserted above it. After 20 older messages a plain index
    // would still hold the old row number and point at another message.
    const QPersistentModelIndex reading(read);
    const QRect readBefore = view.visualRect(read);

    // The first layout and the scrolling have asked for heights of their own, so the count starts
    // again just before the change.
    delegate->asked = 0;
    if (change == "live") {
        model.append(message(5000, QStringLiteral("nova mensagem\ncom duas linhas")));
    } else if (change == "older") {
        QList<ChatMessage> older;
        for (int i = 0; i < 20; ++i)
            older << message(500 + i, QString(QStringLiteral("antiga ")).repeated(1 + i * 3));
        model.prependOlder(older);
    } else {
        // Row 1990 goes from 11 words to 120, so its height has to change. The update finds the
        // row by its id, which the copy keeps.
        ChatMessage longer = messages.at(1990);
        longer.body = QString(QStringLiteral("bem mais longa ")).repeated(40);
        QVERIFY(model.update(longer));
    }
    // No events are processed since the change, so the heights must have been asked for during it.
    // The count is read before the calls below, which could add to it.
    QCOMPARE(delegate->asked, measured);

    const QList<QRect> kept = rowRects(view);
    QCOMPARE(kept.size(), model.rowCount());
    // QRect::bottom is the last pixel inside the row, so the next row starts one further. Any
    // other value is a gap or an overlap.
    for (int row = 1; row < kept.size(); ++row)
        QCOMPARE(kept.at(row).top(), kept.at(row - 1).bottom() + 1);
    QCOMPARE(view.offset(), 3000);
    // The offset and the place on screen can both stay the same only if the offset is counted from
    // the newest end, so that older rows add height beyond it.
    if (change == "older")
        QCOMPARE(view.visualRect(reading), readBefore);
    view.doItemsLayout();
    QCOMPARE(rowRects(view), kept);
}

void TestMessageBubble::timeLabelIsTheLocalTimeOfDay_data() {
    QTest::addColumn<qint64>("createdAt");
    QTest::addColumn<QString>("expected");
    // Zero stands for a time that is not known and gives an empty label. The last row shows that
    // other values before 1970 are ordinary times: -3600 is 23:00 UTC, midnight in Berlin.
    QTest::newRow("unknown") << qint64(0) << QString();
    QTest::newRow("winter afternoon") << qint64(1705330800) << "16:00"; // 2024-01-15 15:00 UTC
    QTest::newRow("summer afternoon") << qint64(1718463600) << "17:00"; // 2024-06-15 15:00 UTC
    // One second apart in UTC, 00:59:59 and 01:00:00, but the label jumps from 01:59 to 03:00, so
    // the shift has to be looked up for each moment and not once for the day.
    QTest::newRow("just before clocks go forward") << qint64(1711846799) << "01:59";
    QTest::newRow("just after clocks go forward") << qint64(1711846800) << "03:00";
    // The hour from 02:00 to 03:00 happens twice that night, so the later moment has the earlier
    // label.
    QTest::newRow("just before clocks go back") << qint64(1729990799) << "02:59";
    QTest::newRow("just after clocks go back") << qint64(1729990800) << "02:00";
    QTest::newRow("before 1970") << qint64(-3600) << "00:00";
}

void TestMessageBubble::timeLabelIsTheLocalTimeOfDay() {
    QFETCH(qint64, createdAt);
    QFETCH(QString, expected);
    QCOMPARE(ChatTimelineModel::timeLabel(createdAt), expected);
}

// The class with Q_OBJECT is declared in this source file and not in a header, so the output of
// moc has to be included at its end.
QTEST_MAIN(TestMessageBubble)
#include "tst_message_bubble.moc"

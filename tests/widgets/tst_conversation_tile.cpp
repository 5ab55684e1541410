/*
 * Checks how a conversation tile looks and reacts, from the pure helpers for time and channel
 * badge up to a real list view on screen. ListFixture joins a model to a view, and most tests
 * change the model and then read what the delegate would draw through shown(), without comparing
 * pictures. Where layout, painting or gestures matter, the tests measure rows, sample pixels or
 * send mouse and key events to the view. The picture test loads from a local server that is
 * started once before the tests and shared by them.
 */
#include "standin_server.h"
#include "theme.h"
#include "ui/image_loader.h"
#include "widgets/conversation_list_model.h"
#include "widgets/conversation_list_view.h"
#include "widgets/conversation_tile.h"
#include "widgets/conversation_tile_delegate.h"

#include <QContextMenuEvent>
#include <QJsonArray>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

namespace {

// The name is written after the extra fields and is stored even when empty, which is a different
// case from a conversation with no contact.
QJsonObject contact(const QString &name, const QJsonObject &extra = {}) {
    QJsonObject object = extra;
    object.insert(QStringLiteral("name"), name);
    return object;
}

// The inbox is 7 for every conversation, so a test gives them a channel by mapping 7 in
// setChannels. An empty sender leaves "meta" out.
QJsonObject conversation(qint64 id, const QJsonObject &sender, const QJsonObject &extra = {}) {
    QJsonObject object = extra;
    object.insert(QStringLiteral("id"), id);
    object.insert(QStringLiteral("inbox_id"), 7);
    if (!sender.isEmpty())
        object.insert(QStringLiteral("meta"), QJsonObject{{QStringLiteral("sender"), sender}});
    return object;
}

// Takes a JSON value so that a null content can be given as well as a string.
QJsonObject lastMessage(const QJsonValue &content) {
    return QJsonObject{{QStringLiteral("content"), content}};
}

// Goes through local time, as the labels do, so the expected hours and dates hold in whatever time
// zone the tests run.
qint64 localSeconds(int year, int month, int day, int hour, int minute) {
    return QDateTime(QDate(year, month, day), QTime(hour, minute)).toSecsSinceEpoch();
}

// A list view at phone-like size showing one model, as the screen builds it.
struct ListFixture {
    ConversationListModel model;
    ConversationListView view;

    // The width defaults to 480 pixels. The view is shown at once because the tests need its rows
    // laid out.
    explicit ListFixture(const QList<QJsonObject> &conversations, int width = 480) {
        model.setConversations(conversations);
        view.setModel(&model);
        view.resize(width, 760);
        view.show();
    }
    // Asks the delegate what it would draw for a row, computed at the moment of the call, so it
    // reflects the model's present state without waiting for a repaint.
    ConversationTileDelegate::Shown shown(int row) const {
        return view.tileDelegate()->shown(model.index(row));
    }
    // The point is in viewport coordinates, so mouse events made with it have to be sent to the
    // viewport and not to the view.
    QPoint centreOf(int row) const { return view.visualRect(model.index(row)).center(); }
};

} // namespace

class TestConversationTile : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    void timeIsClockTodayDateOtherwise_data();
    void timeIsClockTodayDateOtherwise();
    void channelPicksBadgeByExactType_data();
    void channelPicksBadgeByExactType();

    void tileShowsWhatTheConversationHolds_data();
    void tileShowsWhatTheConversationHolds();
    void selectionMarkAndTintFollowTheModel();
    void paintedRowHasItsBackgroundAndDivider();
    void rowsGrowWhenChipsWrapOrTextGrows();
    void thumbnailReplacesTheLetterOnceLoaded_data();
    void thumbnailReplacesTheLetterOnceLoaded();

    void gesturesBecomeTapOrLongPress_data();
    void gesturesBecomeTapOrLongPress();

private:
    // Lives as long as the test object, so one server answers for all the test functions.
    StandinServer m_server;
};

void TestConversationTile::initTestCase() {
    // Test mode points the standard paths at separate test locations, so a run does not touch the
    // user's own files. It is set before any view or image loader is used.
    QStandardPaths::setTestModeEnabled(true);
    // The server must be listening before a test builds a picture address from its base URL; if it
    // cannot, the run stops here.
    QVERIFY(m_server.listen());
}

void TestConversationTile::timeIsClockTodayDateOtherwise_data() {
    // All the labels are relative to 10 June 2024, 15:30, the moment that the test passes as now.
    QTest::addColumn<qint64>("seconds");
    QTest::addColumn<QString>("label");
    // Zero stands for no time and gives an empty label, not a date in 1970.
    QTest::newRow("none") << qint64(0) << QString();
    QTest::newRow("today morning") << localSeconds(2024, 6, 10, 9, 5) << QStringLiteral("09:05");
    QTest::newRow("today just after midnight")
        << localSeconds(2024, 6, 10, 0, 1) << QStringLiteral("00:01");
    // Less than 24 hours before now, yet it shows the date: the calendar day decides, not the time
    // elapsed.
    QTest::newRow("yesterday late") << localSeconds(2024, 6, 9, 23, 59) << QStringLiteral("09/06");
    // The next two rows share the day, or the day and month, with now but not the whole date, so
    // comparing just part of it would wrongly give a clock time. The label itself leaves the year
    // out.
    QTest::newRow("same day last month")
        << localSeconds(2024, 5, 10, 9, 5) << QStringLiteral("10/05");
    QTest::newRow("same date a year ago")
        << localSeconds(2023, 6, 10, 9, 5) << QStringLiteral("10/06");
    QTest::newRow("years ago") << localSeconds(2019, 3, 2, 18, 30) << QStringLiteral("02/03");
}

void TestConversationTile::timeIsClockTodayDateOtherwise() {
    QFETCH(qint64, seconds);
    QFETCH(QString, label);
    // Now is handed in rather than read from the clock, so the results do not depend on the day
    // the test runs.
    const QDateTime now(QDate(2024, 6, 10), QTime(15, 30));
    QCOMPARE(ConversationTile::time(seconds, now), label);
}

void TestConversationTile::channelPicksBadgeByExactType_data() {
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("icon");
    QTest::addColumn<QColor>("color");
    const QColor green(QRgb(0xFF25D366));
    QTest::newRow("whatsapp") << "Channel::Whatsapp"
                              << "chat" << green;
    QTest::newRow("api looks like whatsapp") << "Channel::Api"
                                             << "chat" << green;
    QTest::newRow("telegram") << "Channel::Telegram"
                              << "send" << QColor(QRgb(0xFF0088CC));
    QTest::newRow("email") << "Channel::Email"
                           << "email" << QColor(QRgb(0xFFEA4335));
    QTest::newRow("web widget") << "Channel::WebWidget"
                                << "language" << Theme::primary;
    QTest::newRow("facebook") << "Channel::FacebookPage"
                              << "facebook" << QColor(QRgb(0xFF1877F2));
    // The match is exact, so another letter case falls to the generic badge, the same as an
    // unknown or empty type.
    QTest::newRow("other letter case") << "channel::whatsapp"
                                       << "chat_bubble" << Theme::mutedGrey;
    QTest::newRow("unknown") << "Channel::Sms"
                             << "chat_bubble" << Theme::mutedGrey;
    QTest::newRow("empty") << ""
                           << "chat_bubble" << Theme::mutedGrey;
}

void TestConversationTile::channelPicksBadgeByExactType() {
    QFETCH(QString, type);
    QFETCH(QString, icon);
    QFETCH(QColor, color);
    const ConversationTile::ChannelBadge badge = ConversationTile::channel(type);
    QCOMPARE(badge.iconName, icon);
    QCOMPARE(badge.color, color);
}

void TestConversationTile::tileShowsWhatTheConversationHolds_data() {
    QTest::addColumn<QJsonObject>("conversation");
    QTest::addColumn<QString>("channelType");
    QTest::addColumn<QString>("letter");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("badgeIcon");
    QTest::addColumn<bool>("online");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("unread");
    QTest::addColumn<QStringList>("labels");

    // The text expected wherever there is no message to show, be it absent, null or empty.
    const QString none = QStringLiteral("Sem mensagens");
    const QJsonObject online{{QStringLiteral("availability_status"), QStringLiteral("online")}};
    const QJsonObject offline{{QStringLiteral("availability_status"), QStringLiteral("offline")}};
    // Without a contact the tile shows the placeholder name, and the letter comes from it: "Sem
    // nome" gives "S".
    QTest::newRow("no meta, unknown inbox")
        << conversation(1, {}) << QString() << "S"
        << "Sem nome"
        << "chat_bubble" << false << none << QString() << QStringList();
    // A contact whose name is empty is not given the placeholder; the name stays empty and the
    // letter becomes "?".
    QTest::newRow("empty name") << conversation(2, contact(QString())) << "Channel::Email"
                                << "?" << QString() << "email" << false << none << QString()
                                << QStringList();
    // The letter is the upper case of the first character, accent included, while the name keeps
    // its own case.
    QTest::newRow("accented name, online")
        << conversation(3, contact(QString::fromUtf8("élida"), online)) << "Channel::Whatsapp"
        << QString::fromUtf8("É") << QString::fromUtf8("élida") << "chat" << true << none
        << QString() << QStringList();
    QTest::newRow("offline has no dot")
        << conversation(4, contact(QStringLiteral("Ana"), offline)) << "Channel::Api"
        << "A"
        << "Ana"
        << "chat" << false << none << QString() << QStringList();
    // A count of one is already shown. The channel type here is in lower case on purpose of the
    // exact match, so the badge is the generic one.
    QTest::newRow("message, one unread")
        << conversation(5, contact(QStringLiteral("Ana")),
                        {{QStringLiteral("last_non_activity_message"), lastMessage("Bom dia")},
                         {QStringLiteral("unread_count"), 1}})
        << "channel::telegram"
        << "A"
        << "Ana"
        << "chat_bubble" << false << "Bom dia"
        << "1" << QStringList();
    // Each run of line breaks and blanks becomes one space, so " \r\n\r\n" between the second and
    // third lines leaves a single gap.
    QTest::newRow("message of lines shows on one")
        << conversation(8, contact(QStringLiteral("Ana")),
                        {{QStringLiteral("last_non_activity_message"),
                          lastMessage("Linha 1\nLinha 2 \r\n\r\nLinha 3")}})
        << QString() << "A"
        << "Ana"
        << "chat_bubble" << false << "Linha 1 Linha 2 Linha 3" << QString() << QStringList();
    // The link form of a mention is cut down to its text, "@" included; the address in the
    // parentheses is not shown.
    QTest::newRow("a note's mention reads as a name")
        << conversation(9, contact(QStringLiteral("Ana")),
                        {{QStringLiteral("last_non_activity_message"),
                          lastMessage("[@Bruno Souza](mention://user/3/Bruno%20Souza) veja")}})
        << QString() << "A"
        << "Ana"
        << "chat_bubble" << false << "@Bruno Souza veja" << QString() << QStringList();
    QTest::newRow("formatting marks are not read out")
        << conversation(10, contact(QStringLiteral("Ana")),
                        {{QStringLiteral("last_non_activity_message"),
                          lastMessage("*Urgente*: a chave é `12.345`")}})
        << QString() << "A"
        << "Ana"
        << "chat_bubble" << false << "Urgente: a chave é 12.345" << QString() << QStringList();
    // The count is written in full, as "120", with no upper limit such as "99+".
    QTest::newRow("null message, many unread")
        << conversation(6, contact(QStringLiteral("Ana")),
                        {{QStringLiteral("last_non_activity_message"), lastMessage(QJsonValue())},
                         {QStringLiteral("unread_count"), 120}})
        << QString() << "A"
        << "Ana"
        << "chat_bubble" << false << none << "120" << QStringList();
    // An empty text is treated like no message, and of the five labels the tile shows the first
    // three.
    QTest::newRow("empty message, five labels")
        << conversation(7, contact(QStringLiteral("Ana")),
                        {{QStringLiteral("last_non_activity_message"), lastMessage("")},
                         {QStringLiteral("labels"), QJsonArray{"a", "b", "c", "d", "e"}}})
        << QString() << "A"
        << "Ana"
        << "chat_bubble" << false << none << QString() << QStringList{"a", "b", "c"};
}

void TestConversationTile::tileShowsWhatTheConversationHolds() {
    QFETCH(QJsonObject, conversation);
    QFETCH(QString, channelType);
    ListFixture list({conversation});
    // Set after the view is built, so the badge must come from the model's current channels and
    // not from when the row was first shown. With an unknown type the generic badge is expected.
    list.model.setChannels({{7, channelType}});
    const ConversationTileDelegate::Shown shown = list.shown(0);

    QTEST(shown.letter, "letter");
    // None of these contacts has a thumbnail, so the letter is what fills the avatar.
    QVERIFY(!shown.picture);
    QTEST(shown.name, "name");
    QTEST(shown.badgeIcon, "badgeIcon");
    QCOMPARE(shown.badgeColor, ConversationTile::channel(channelType).color);
    QTEST(shown.onlineDot, "online");
    QTEST(shown.message, "message");
    QTEST(shown.unread, "unread");
    QTEST(shown.labels, "labels");
    // Unread conversations call attention with a bold time in the primary colour.
    QCOMPARE(shown.timeBold, !shown.unread.isEmpty());
    QCOMPARE(shown.timeColor, shown.unread.isEmpty() ? Theme::mutedGrey : Theme::primary);
    // The mark belongs to selection mode, which is off here, and an empty icon name means that
    // none is drawn.
    QVERIFY(shown.markIcon.isEmpty());
    QCOMPARE(shown.background, QColor(Qt::white));
    // Painting every kind of tile works (a crash or an assertion would show here).
    QVERIFY(!list.view.grab().isNull());
}

void TestConversationTile::selectionMarkAndTintFollowTheModel() {
    ListFixture list({conversation(1, contact(QStringLiteral("Ana"))),
                      conversation(2, contact(QStringLiteral("Bia")))});
    // Selection mode with nothing selected: the rows show the empty circle but keep the white
    // background.
    list.model.setSelection(true, {});
    QCOMPARE(list.shown(0).markIcon, QStringLiteral("radio_button_unchecked"));
    QCOMPARE(list.shown(0).markColor, Theme::mutedGrey);
    QCOMPARE(list.shown(0).background, QColor(Qt::white));

    list.model.setSelection(true, {1});
    QCOMPARE(list.shown(0).markIcon, QStringLiteral("check_circle"));
    QCOMPARE(list.shown(0).markColor, Theme::primary);
    QCOMPARE(list.shown(1).markIcon, QStringLiteral("radio_button_unchecked"));
    // The tint is worked out per colour channel: one that is 0 in the primary colour gives 255 -
    // 255 * 0.08 = 234.6, so 235. The checks allow a difference of 1 for rounding.
    const QColor tint = list.shown(0).background;
    QVERIFY(tint != QColor(Qt::white));
    // 8 % of the primary colour over white.
    QVERIFY(qAbs(tint.red() - qRound(255 + (Theme::primary.red() - 255) * 0.08)) <= 1);
    QVERIFY(qAbs(tint.green() - qRound(255 + (Theme::primary.green() - 255) * 0.08)) <= 1);

    // Leaving the mode must take away both the mark and the tint of the row that was selected.
    list.model.setSelection(false, {});
    QVERIFY(list.shown(0).markIcon.isEmpty());
    QCOMPARE(list.shown(0).background, QColor(Qt::white));
}

void TestConversationTile::paintedRowHasItsBackgroundAndDivider() {
    ListFixture list({conversation(1, contact(QStringLiteral("Ana"))),
                      conversation(2, contact(QStringLiteral("Bia")))});
    // The second row is selected and the first is not, so one picture shows a tinted and a white
    // background.
    list.model.setSelection(true, {2});
    // The layout may come after the window is shown, so the test waits for the second row to have
    // a place before measuring.
    QTRY_VERIFY(list.view.visualRect(list.model.index(1)).isValid());
    // The viewport is grabbed rather than the whole view, so the picture starts at the same origin
    // as the rectangles from visualRect.
    const QImage shot = list.view.viewport()->grab().toImage();
    const QRect first = list.view.visualRect(list.model.index(0));
    const QRect second = list.view.visualRect(list.model.index(1));
    const int width = list.view.viewport()->width();

    // Right of the time, above the text: only the background.
    QCOMPARE(shot.pixelColor(width - 3, first.top() + 3), QColor(Qt::white));
    QCOMPARE(shot.pixelColor(width - 3, second.top() + 3), list.shown(1).background);
    // The divider runs under the texts but leaves the mark and avatar column open.
    QCOMPARE(shot.pixelColor(width - 3, first.bottom()), Theme::softLavender);
    // Both points, at 3 and at 80 pixels from the left, lie on the divider's line of pixels but
    // before it starts, so the white background shows.
    QCOMPARE(shot.pixelColor(3, first.bottom()), QColor(Qt::white));
    QCOMPARE(shot.pixelColor(80, first.bottom()), QColor(Qt::white));
}

void TestConversationTile::rowsGrowWhenChipsWrapOrTextGrows() {
    // Long labels, so that they need more lines once the view is made narrower. The second
    // conversation has none and serves as the measure for a plain row.
    const QJsonArray labels{QStringLiteral("atendimento prioritário"),
                            QStringLiteral("cliente recorrente"), QStringLiteral("financeiro")};
    ListFixture list(
        {conversation(1, contact(QStringLiteral("Ana")), {{QStringLiteral("labels"), labels}}),
         conversation(2, contact(QStringLiteral("Bia")))});
    const QModelIndex labelled = list.model.index(0);
    const QModelIndex plain = list.model.index(1);
    QTRY_VERIFY(list.view.visualRect(plain).height() > 0);
    // Kept as the height at 480 pixels wide; the comparison after the resize needs a value from
    // before it.
    const int oneLine = list.view.visualRect(labelled).height();
    QVERIFY(oneLine > list.view.visualRect(plain).height());

    // Narrower: the chips take more lines; the row without chips keeps its height.
    const int plainHeight = list.view.visualRect(plain).height();
    // The row heights depend on the width, so the view has to lay its rows out again. That may
    // happen later in the event loop, hence the waiting check.
    list.view.resize(260, 760);
    QTRY_VERIFY(list.view.visualRect(labelled).height() > oneLine);
    QCOMPARE(list.view.visualRect(plain).height(), plainHeight);

    // A larger text scale makes every row taller at once.
    Theme::setTextScale(1.4);
    QTRY_VERIFY(list.view.visualRect(plain).height() > plainHeight);
    // The text scale is shared by the whole program, so it is put back for the tests that follow.
    // The row must also return to exactly its first height.
    Theme::setTextScale(1.0);
    QTRY_COMPARE(list.view.visualRect(plain).height(), plainHeight);
}

void TestConversationTile::thumbnailReplacesTheLetterOnceLoaded_data() {
    // The second file is one that fails to load, for which the letter has to stay.
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("picture");
    QTest::newRow("picture") << "cliente.png" << true;
    QTest::newRow("failed picture") << "ausente" << false;
}

void TestConversationTile::thumbnailReplacesTheLetterOnceLoaded() {
    QFETCH(QString, file);
    QFETCH(bool, picture);
    const QString url = m_server.baseUrl() + QStringLiteral("/media/") + file;
    ListFixture list(
        {conversation(1, contact(QStringLiteral("ana"), {{QStringLiteral("thumbnail"), url}}))});
    // The loader is shared, so the signal is watched on it and not on the view. The spy is in
    // place before the waits below run the event loop, where the answer arrives.
    QSignalSpy loaded(ImageLoader::shared(), &ImageLoader::loaded);
    // Until it arrives, the letter stands in.
    QCOMPARE(list.shown(0).letter, QStringLiteral("A"));
    // Waited for in both cases, so a failed load has to announce its end as well. Without this
    // wait the failed case would pass before the load had even finished.
    QTRY_VERIFY(!loaded.isEmpty());
    QTRY_COMPARE(list.shown(0).picture, picture);
    // A tile shows a picture or a letter, not both: the letter is empty once the picture is there.
    QCOMPARE(list.shown(0).letter, picture ? QString() : QStringLiteral("A"));
}

void TestConversationTile::gesturesBecomeTapOrLongPress_data() {
    // The gesture is a plain word that the test turns into events; the other two columns count the
    // signals expected from it.
    QTest::addColumn<QString>("gesture");
    QTest::addColumn<int>("taps");
    QTest::addColumn<int>("longPresses");
    QTest::newRow("click") << "click" << 1 << 0;
    QTest::newRow("hold, then release") << "hold" << 0 << 1;
    QTest::newRow("press, move away, release") << "drag" << 0 << 0;
    QTest::newRow("right click") << "right" << 0 << 1;
    QTest::newRow("enter") << "enter" << 1 << 0;
    QTest::newRow("shift+enter") << "shift+enter" << 0 << 1;
    QTest::newRow("context-menu key") << "menu key" << 0 << 1;
}

void TestConversationTile::gesturesBecomeTapOrLongPress() {
    QFETCH(QString, gesture);
    // An id past 32 bits: as an int it would arrive as 1705032705, and the check at the end would
    // fail.
    const qint64 bigId = 6'000'000'001;
    ListFixture list({conversation(1, contact(QStringLiteral("Ana"))),
                      conversation(bigId, contact(QStringLiteral("Bia")))});
    QVERIFY(QTest::qWaitForWindowExposed(&list.view));
    QSignalSpy taps(&list.view, &ConversationListView::tapped);
    QSignalSpy longPresses(&list.view, &ConversationListView::longPressed);
    QWidget *viewport = list.view.viewport();
    // The gestures aim at the second row, the one with the large id, so a signal that reported the
    // first row would be noticed.
    const QPoint at = list.centreOf(1);
    // The keyboard gestures carry no position, so they act on the current row, which has to be set
    // first.
    list.view.setCurrentIndex(list.model.index(1));

    if (gesture == QLatin1String("click")) {
        QTest::mouseClick(viewport, Qt::LeftButton, {}, at);
    } else if (gesture == QLatin1String("hold")) {
        QTest::mousePress(viewport, Qt::LeftButton, {}, at);
        // Waits for the long press while the button is still down. The release comes after it, and
        // the expected count of zero taps shows that it does not add a tap.
        QVERIFY(longPresses.wait());
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, at);
    } else if (gesture == QLatin1String("drag")) {
        // The pointer moves 40 pixels down and the release comes back at the starting point, so
        // moving away must cancel the gesture for good, even when the button goes up over the same
        // row.
        QTest::mousePress(viewport, Qt::LeftButton, {}, at);
        QTest::mouseMove(viewport, at + QPoint(0, 40));
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, at);
        // Past the hold time nothing fires either.
        QTest::qWait(700);
    } else if (gesture == QLatin1String("right")) {
        QTest::mouseClick(viewport, Qt::RightButton, {}, at);
    } else if (gesture == QLatin1String("enter")) {
        // Keys go to the view, which handles them, while mouse events go to its viewport. This
        // case uses the main Return key and the next one the keypad's Enter.
        QTest::keyClick(&list.view, Qt::Key_Return);
    } else if (gesture == QLatin1String("shift+enter")) {
        QTest::keyClick(&list.view, Qt::Key_Enter, Qt::ShiftModifier);
    } else {
        // The event's reason is the keyboard and its position is the viewport's top left corner,
        // away from the second row. The id checked below is still the second row's, so for this
        // key the current row counts and not the position.
        QContextMenuEvent key(QContextMenuEvent::Keyboard, QPoint(5, 5),
                              viewport->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(viewport, &key);
    }

    // The counts are cast because QTEST compares values of one type and the columns hold int.
    QTEST(int(taps.count()), "taps");
    QTEST(int(longPresses.count()), "longPresses");
    // Whichever signal fired, its first argument must be the id of the second row. An empty spy is
    // passed over, as its count has been checked already.
    for (const QSignalSpy *spy : {&taps, &longPresses}) {
        if (!spy->isEmpty())
            QCOMPARE(spy->first().first().toLongLong(), bigId);
    }
}

// This main creates a full widget application, which the views, the painting and the events here
// need.
QTEST_MAIN(TestConversationTile)
#include "tst_conversation_tile.moc"

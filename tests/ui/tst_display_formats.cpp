/*
 * Table-driven checks of the functions that turn stored values into what the app shows: label
 * colours into chips, and phone numbers and dates into their Brazilian forms. One more table
 * covers the way back, from a typed phone number to the form sent to the server. Each row holds an
 * input and its exact result, so no widget or server is involved. In the phone and date tables,
 * text that does not fit the expected form comes back unchanged.
 */
#include "ui/date_format.h"
#include "ui/label_colour.h"
#include "ui/phone_format.h"

#include <QTest>

// How labels, phones and dates read wherever the app shows them.
class DisplayFormatsTest : public QObject {
    Q_OBJECT

private slots:
    void labelTextIsTheMoreReadable_data() {
        QTest::addColumn<QString>("colour");
        QTest::addColumn<QColor>("text");
        QTest::newRow("white") << "#ffffff" << QColor(Qt::black);
        QTest::newRow("black") << "#000000" << QColor(Qt::white);
        // Near the turning point: black gives a contrast of about 6.7 on this blue and white about
        // 3.1. The darker blue in the next row swaps the two.
        QTest::newRow("server's default blue") << "#1f93ff" << QColor(Qt::black);
        QTest::newRow("dark blue") << "#1f3aff" << QColor(Qt::white);
        QTest::newRow("yellow") << "#ffd600" << QColor(Qt::black);
        QTest::newRow("dark red") << "#b00020" << QColor(Qt::white);
        // The three-digit form doubles each digit, so this is #00aa00, on which black reaches
        // about 6.7 and white about 3.1.
        QTest::newRow("short form green") << "#0a0" << QColor(Qt::black);
        // A see-through dark colour shows light over the white it sits on.
        QTest::newRow("mostly transparent black") << "#20000000" << QColor(Qt::black);
        // With no colour the chip's text is a fixed colour, neither black nor white.
        QTest::newRow("no colour: the app's chip") << "" << QColor(0x5A, 0x4B, 0xD1);
    }

    void labelTextIsTheMoreReadable() {
        QFETCH(QString, colour);
        QFETCH(QColor, text);
        const LabelColour::Chip chip = LabelColour::chip(colour);
        // A see-through colour has to be flattened before it is judged. #20000000 has alpha 32 of
        // 255, which over white gives a light grey of 223 in each channel, so black reads better.
        QCOMPARE(chip.background.alpha(), 255);
        QCOMPARE(chip.text, text);
        // The empty row is left out because its text is not chosen between black and white. For
        // the others, the rejected one of the two must not have the higher contrast; a tie is
        // accepted.
        if (!colour.isEmpty()) {
            const QColor other = text == QColor(Qt::black) ? QColor(Qt::white) : QColor(Qt::black);
            QVERIFY(LabelColour::contrast(chip.background, chip.text) >=
                    LabelColour::contrast(chip.background, other));
        }
    }

    void contrastRatio() {
        // The ratio is (lighter + 0.05) / (darker + 0.05) in relative luminance, so black and
        // white give 1.05 / 0.05 = 21. Scaling and rounding compare it as an integer, free of
        // floating-point noise.
        QCOMPARE(qRound(LabelColour::contrast(Qt::black, Qt::white) * 100), 2100);
        QCOMPARE(LabelColour::contrast(Qt::white, Qt::black),
                 LabelColour::contrast(Qt::black, Qt::white));
        QCOMPARE(LabelColour::contrast(QColor(0x77, 0x77, 0x77), QColor(0x77, 0x77, 0x77)), 1.0);
        // #767676 on white is the lightest grey that passes the 4.5:1 of body text.
        QVERIFY(LabelColour::contrast(QColor(0x76, 0x76, 0x76), Qt::white) >= 4.5);
        // One step lighter gives about 4.48, just short of 4.5, while #767676 gives about 4.54.
        QVERIFY(LabelColour::contrast(QColor(0x77, 0x77, 0x77), Qt::white) < 4.5);
    }

    void phones_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shown");
        QTest::newRow("mobile") << "+5515987678959"
                                << "+55 15 98767-8959";
        // After +55 and a two-digit area code, eight digits split 4-4 where a mobile's nine split
        // 5-4.
        QTest::newRow("landline") << "+551132321234"
                                  << "+55 11 3232-1234";
        QTest::newRow("already grouped") << "+55 (15) 98767-8959"
                                         << "+55 15 98767-8959";
        // Only 6 digits follow +55, and 13 in the next row; the grouped numbers have 10 or 11.
        // Both come back untouched instead of being cut into wrong groups.
        QTest::newRow("too short for Brazil") << "+55159876"
                                              << "+55159876";
        QTest::newRow("too long for Brazil") << "+551598767895912"
                                             << "+551598767895912";
        QTest::newRow("Portugal") << "+351912345678"
                                  << "+351912345678";
        // Without the + no country is assumed, even though the digits would fit a Brazilian
        // mobile.
        QTest::newRow("without +") << "15987678959"
                                   << "15987678959";
        QTest::newRow("not a number") << "ligar à tarde"
                                      << "ligar à tarde";
        QTest::newRow("empty") << ""
                               << "";
    }

    void phones() {
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        QCOMPARE(PhoneFormat::display(stored), shown);
    }

    void phonesTypedForTheServer_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("sent");
        QTest::newRow("as shown") << "+55 15 98767-8959"
                                  << "+5515987678959";
        // Outer spaces, parentheses, dots and hyphens are all dropped, leaving the + and the
        // digits.
        QTest::newRow("parentheses and dots") << " +55 (11) 3232.1234 "
                                              << "+551132321234";
        QTest::newRow("plain") << "+5515987678959"
                               << "+5515987678959";
        QTest::newRow("without +: as typed, for the server to refuse") << "15 98767-8959"
                                                                       << "15 98767-8959";
        // One letter group is enough to return the whole text as typed, spaces included; the
        // separators are not stripped halfway.
        QTest::newRow("letters: as typed") << "+55 15 abc"
                                           << "+55 15 abc";
    }

    void phonesTypedForTheServer() {
        QFETCH(QString, typed);
        QFETCH(QString, sent);
        QCOMPARE(PhoneFormat::plain(typed), sent);
    }

    void dates_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shown");
        QTest::newRow("date") << "2021-03-17"
                              << "17/03/2021";
        // Midnight UTC is the day before in Brazil; the day written is the one meant.
        QTest::newRow("midnight UTC") << "2021-03-17T00:00:00.000Z"
                                      << "17/03/2021";
        // This moment is 02:30 on 2 December in UTC, so converting it would move the date. The day
        // is taken as written.
        QTest::newRow("with offset") << "2021-12-01T23:30:00-03:00"
                                     << "01/12/2021";
        QTest::newRow("minutes only") << "2021-12-01T10:30"
                                      << "01/12/2021";
        // February 2021 has 28 days; the text is kept instead of rolling over into March.
        QTest::newRow("no such day") << "2021-02-30"
                                     << "2021-02-30";
        QTest::newRow("Brazilian already") << "17/03/2021"
                                           << "17/03/2021";
        QTest::newRow("text") << "amanhã"
                              << "amanhã";
        // A date is recognised only when the text starts with it, not when it sits inside a
        // sentence.
        QTest::newRow("date inside text") << "pago 2021-03-17"
                                          << "pago 2021-03-17";
    }

    void dates() {
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        QCOMPARE(DateFormat::display(stored), shown);
    }
};

QTEST_MAIN(DisplayFormatsTest)
#include "tst_display_formats.moc"

/*
 * Pins down, row by row, which strings ServerRules accepts as a label title and as a phone number.
 * Each data function pairs strings with verdicts, and its test function compares the verdict with
 * one call to the predicate.
 */
#include "models/server_rules.h"

#include <QTest>

class TstServerRules : public QObject {
    Q_OBJECT

private slots:
    void labelTitles_data() {
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("taken");
        QTest::newRow("letters") << "vip" << true;
        QTest::newRow("digits and signs") << "2024_pos-venda" << true;
        QTest::newRow("accents") << "promoção" << true;
        QTest::newRow("one character") << "a" << false;
        QTest::newRow("a blank") << "pos venda" << false;
        QTest::newRow("a leading sign") << "_vip" << false;
        QTest::newRow("punctuation") << "vip!" << false;
        // In a regular expression a plain $ also matches before a final line break, so a pattern
        // ending in it would let this title through.
        QTest::newRow("a trailing line break") << "vip\n" << false;
    }
    void labelTitles() {
        QFETCH(QString, title);
        QFETCH(bool, taken);
        QCOMPARE(ServerRules::isLabelTitle(title), taken);
    }

    void phones_data() {
        QTest::addColumn<QString>("phone");
        QTest::addColumn<bool>("taken");
        QTest::newRow("international") << "+5511988887777" << true;
        QTest::newRow("15 digits") << "+123456789012345" << true;
        QTest::newRow("without +") << "5511988887777" << false;
        QTest::newRow("leading zero") << "+0511988887777" << false;
        // One digit past the longest accepted row: 15 digits after the plus pass, 16 do not.
        QTest::newRow("16 digits") << "+1234567890123456" << false;
        QTest::newRow("formatted") << "+55 11 98888-7777" << false;
        QTest::newRow("only +1") << "+1" << false;
    }
    void phones() {
        QFETCH(QString, phone);
        QFETCH(bool, taken);
        QCOMPARE(ServerRules::isPhoneNumber(phone), taken);
    }
};

QTEST_GUILESS_MAIN(TstServerRules)
#include "tst_server_rules.moc"

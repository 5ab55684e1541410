/*
 * Checks TextMatch on two jobs: finding a query in a text regardless of case and accents, and
 * reducing a phone-like query to its digits. Rows from each data function are compared with the
 * result of a single call, without an application object.
 */
#include "models/text_match.h"

#include <QTest>

using Spans = QList<std::pair<int, int>>;

class TextMatchTest : public QObject {
    Q_OBJECT

private slots:
    void occurrencesAreWhereTheyAreInTheText_data();
    void occurrencesAreWhereTheyAreInTheText();
    void aPhoneQueryIsItsDigits_data();
    void aPhoneQueryIsItsDigits();
};

// The spans mark the original text (the find bar paints them), whatever folding did.
void TextMatchTest::occurrencesAreWhereTheyAreInTheText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("query");
    // Each pair is a start and a length, not an end, in UTF-16 units of the unfolded text.
    QTest::addColumn<Spans>("spans");
    QTest::newRow("accent in the text")
        << QString::fromUtf8("Olá Sérgio") << QStringLiteral("SERGIO") << Spans{{4, 6}};
    QTest::newRow("accent in the query")
        << QStringLiteral("sao paulo, Sao") << QString::fromUtf8("são") << Spans{{0, 3}, {11, 3}};
    // The combining accent is a unit of its own, so six query letters cover seven units.
    QTest::newRow("decomposed accent kept whole")
        << QStringLiteral("Se\u0301rgio!") << QStringLiteral("sergio") << Spans{{0, 7}};
    QTest::newRow("ends on a decomposed accent")
        << QStringLiteral("cafe\u0301 ok") << QStringLiteral("cafe") << Spans{{0, 5}};
    // The emoji is a surrogate pair, so with the blank after it the word starts at 3.
    QTest::newRow("after an emoji")
        << QString::fromUtf8("😀 pedido") << QStringLiteral("pedido") << Spans{{3, 6}};
    // The search resumes after a match: 0 and 2 are found, 1 is not, and the lone last letter is
    // too short.
    QTest::newRow("not overlapping")
        << QStringLiteral("aaaa a") << QStringLiteral("aa") << Spans{{0, 2}, {2, 2}};
    QTest::newRow("blank query") << QStringLiteral("texto") << QStringLiteral("  ") << Spans{};
    QTest::newRow("absent") << QStringLiteral("texto") << QStringLiteral("pix") << Spans{};
}

void TextMatchTest::occurrencesAreWhereTheyAreInTheText() {
    QFETCH(QString, text);
    QFETCH(QString, query);
    QFETCH(Spans, spans);
    QCOMPARE(TextMatch::occurrences(text, query), spans);
}

void TextMatchTest::aPhoneQueryIsItsDigits_data() {
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("digits");
    QTest::newRow("punctuated") << QStringLiteral("+55 (15) 98767-8959")
                                << QStringLiteral("5515987678959");
    QTest::newRow("digits alone") << QStringLiteral("987") << QStringLiteral("987");
    // Two digits give an empty result, while the three in the row above are kept.
    QTest::newRow("too short") << QStringLiteral("98") << QString();
    QTest::newRow("letters are a name") << QStringLiteral("ana 987") << QString();
}

void TextMatchTest::aPhoneQueryIsItsDigits() {
    QFETCH(QString, query);
    QFETCH(QString, digits);
    QCOMPARE(TextMatch::phoneDigitsOf(query), digits);
}

QTEST_APPLESS_MAIN(TextMatchTest)
#include "tst_text_match.moc"

/*
 * Checks how message text with WhatsApp-style markers is split into formatted runs. Each data row
 * pairs an input with a compact string of the expected runs, and one helper turns the real runs
 * into that same form so a single comparison covers text, order and style. A separate test looks
 * at the colour and point size, which the compact form leaves out.
 */
#include "widgets/whatsapp_text.h"

#include <QFont>
#include <QTest>

namespace {

// One letter per run: P plain, B bold, I italic, S struck, M monospace.
QString describe(const QList<TextRun> &runs) {
    QStringList parts;
    for (const TextRun &run : runs) {
        QChar kind = u'P';
        // The first match wins, so a run with two styles would show only the earlier letter, and
        // an unrecognised style shows as P.
        if (run.format.fontWeight() == QFont::Bold)
            kind = u'B';
        else if (run.format.fontItalic())
            kind = u'I';
        else if (run.format.fontStrikeOut())
            kind = u'S';
        else if (run.format.fontFamilies().toStringList().contains("monospace"))
            kind = u'M';
        parts << QString(kind) + u':' + run.text;
    }
    // No runs at all gives an empty string, while a single empty plain run would give "P:".
    return parts.join(u'|');
}

} // namespace

class TestWhatsAppText : public QObject {
    Q_OBJECT

private slots:
    void runs_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("runs");
        QTest::newRow("bold word") << "Olá *mundo*"
                                   << "P:Olá |B:mundo";
        QTest::newRow("three markers") << "*a* _b_ ~c~"
                                       << "B:a|P: |I:b|P: |S:c";
        QTest::newRow("monospace") << "`code`"
                                   << "M:code";
        QTest::newRow("empty pair stays literal") << "**"
                                                  << "P:**";
        QTest::newRow("blank between markers") << "* *"
                                               << "B: ";
        QTest::newRow("line feed breaks a pair") << "*a\nb*"
                                                 << "P:*a\nb*";
        QTest::newRow("no nesting") << "*_a_*"
                                    << "B:_a_";
        // The underscore opens first and closes after b, so the asterisk inside stays literal and
        // the last one has no partner left.
        QTest::newRow("first pair wins") << "_a *b_ c*"
                                         << "I:a *b|P: c*";
        QTest::newRow("inside words") << "2*3*4"
                                      << "P:2|B:3|P:4";
        QTest::newRow("field name") << "nome_do_campo"
                                    << "P:nome|I:do|P:campo";
        QTest::newRow("unmatched marker") << "preço: 5*"
                                          << "P:preço: 5*";
        QTest::newRow("empty") << ""
                               << "";
    }

    void runs() {
        QFETCH(QString, text);
        QTEST(describe(WhatsAppText(text, Qt::black).runs()), "runs");
    }

    void styledRunsChangeOnePropertyOfTheBase() {
        const WhatsAppText text("a *b* `c`", QColor("#112233"));
        const QList<TextRun> runs = text.runs();
        // The runs are "a ", "b", " " and "c". A failed comparison returns here, before the
        // indexing below can go out of range.
        QCOMPARE(runs.size(), 4);
        QVERIFY(runs[0].isPlain());
        QCOMPARE(runs[1].format.foreground().color(), QColor("#112233"));
        QCOMPARE(runs[1].format.fontPointSize(), 14.5);
        QCOMPARE(runs[3].format.fontPointSize(), 14.0);
        QCOMPARE(runs[3].format.foreground().color(), QColor("#112233"));
    }
};

QTEST_GUILESS_MAIN(TestWhatsAppText)
#include "tst_whatsapp_text.moc"

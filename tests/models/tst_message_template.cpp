/*
 * Feeds one-template JSON lists to MessageTemplate::sendableOf and checks which come back and what
 * params() builds from them. Each data row supplies a status and a body, while the test function
 * fixes the rest of the template, so a row's outcome depends on those two values alone.
 */
#include "models/message_template.h"

#include <QTest>

class TstMessageTemplate : public QObject {
    Q_OBJECT

private slots:
    // Only approved templates with a body that needs no values go.
    void sendableOf_data() {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("body");
        QTest::addColumn<bool>("sendable");
        QTest::newRow("approved") << "APPROVED"
                                  << "Olá! Podemos continuar?" << true;
        // Status is matched without regard to case.
        QTest::newRow("approved, lower case") << "approved"
                                              << "Olá!" << true;
        QTest::newRow("with a placeholder") << "APPROVED"
                                            << "Pedido {{1}} enviado." << false;
        QTest::newRow("pending") << "PENDING"
                                 << "Olá!" << false;
        QTest::newRow("rejected") << "REJECTED"
                                  << "Olá!" << false;
        QTest::newRow("no body") << "APPROVED"
                                 << "" << false;
    }
    void sendableOf() {
        QFETCH(QString, status);
        QFETCH(QString, body);
        QFETCH(bool, sendable);
        // The header stands before the body, so taking the first component's text would give
        // "Título" and fail the body comparison.
        const QJsonArray templates{QJsonObject{
            {"name", "retomar"},
            {"status", status},
            {"category", "UTILITY"},
            {"language", "pt_BR"},
            {"components", QJsonArray{QJsonObject{{"type", "HEADER"}, {"text", "Título"}},
                                      QJsonObject{{"type", "BODY"}, {"text", body}}}},
        }};
        const QList<MessageTemplate> found = MessageTemplate::sendableOf(templates);
        QCOMPARE(found.size(), sendable ? 1 : 0);
        // A refused template leaves the list empty, and first() needs an element.
        if (!sendable)
            return;
        QCOMPARE(found.first().body, body);
        // processed_params must be there even when empty. The extra parentheses keep the commas
        // inside the braces from splitting the macro's arguments.
        QCOMPARE(found.first().params(), (QJsonObject{{"name", "retomar"},
                                                      {"category", "UTILITY"},
                                                      {"language", "pt_BR"},
                                                      {"processed_params", QJsonObject()}}));
    }
};

QTEST_GUILESS_MAIN(TstMessageTemplate)
#include "tst_message_template.moc"

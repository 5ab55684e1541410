/*
 * Starts a local demo server from the command line and runs it until the process ends. The options
 * are checked first, then the server gets its data, page size and token before it starts
 * listening, so the first request already finds them in place. Customer traffic is optional and
 * works on the running server. The address and token go to standard output for whoever wants to
 * connect.
 */
#include "standin_customer_traffic.h"
#include "standin_demo_data.h"
#include "standin_server.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QRandomGenerator>

#include <cstdio>
#include <memory>

static QString randomToken() {
    // Sixteen bytes are filled as four 32-bit words and printed as 32 hex digits.
    QByteArray bytes(16, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(bytes.data()),
                                          bytes.size() / int(sizeof(quint32)));
    return QString::fromLatin1(bytes.toHex());
}

int main(int argc, char *argv[]) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("ruv-demo-server"));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("A stand-in Chatwoot server with demo data, for trying RUV CHAT."));
    parser.addHelpOption();
    const QCommandLineOption portOption(QStringLiteral("port"),
                                        QStringLiteral("Port on 127.0.0.1 (0: any free port)."),
                                        QStringLiteral("N"), QStringLiteral("0"));
    const QCommandLineOption tokenOption(
        QStringLiteral("token"), QStringLiteral("Access token to accept (default: random)."),
        QStringLiteral("T"));
    const QCommandLineOption trafficOption(
        QStringLiteral("customer-messages"),
        QStringLiteral("Seconds between new customer messages in the first account (0: none)."),
        QStringLiteral("S"), QStringLiteral("0"));
    parser.addOption(portOption);
    parser.addOption(tokenOption);
    parser.addOption(trafficOption);
    parser.process(app);

    bool portIsNumber = false;
    const uint port = parser.value(portOption).toUInt(&portIsNumber);
    // The upper bound matters because of the cast to quint16 below: 65536 would wrap to 0 and
    // quietly mean "any free port".
    if (!portIsNumber || port > 65535) {
        std::fprintf(stderr, "Invalid port: %s\n", qPrintable(parser.value(portOption)));
        return 2;
    }

    StandinServer server;
    // The demo's times count back from now, so the lists read "a few minutes ago".
    server.data() = StandinDemoData::build(QDateTime::currentDateTimeUtc());
    // As on the real server, the rows of a conversations page are the environment's to set.
    if (const int perPage = qEnvironmentVariableIntValue("CONVERSATION_RESULTS_PER_PAGE");
        perPage > 0)
        server.data().conversationsPerPage = perPage;
    server.setToken(parser.isSet(tokenOption) ? parser.value(tokenOption) : randomToken());
    if (!server.listen(quint16(port))) {
        std::fprintf(stderr, "Cannot listen on 127.0.0.1:%u\n", port);
        return 1;
    }
    const int trafficSeconds = parser.value(trafficOption).toInt();
    // Declared after the server it works on, so it is destroyed before it.
    std::unique_ptr<StandinCustomerTraffic> traffic;
    // Text that is not a number converts to 0, so it turns the traffic off instead of stopping the
    // start.
    if (trafficSeconds > 0)
        traffic =
            std::make_unique<StandinCustomerTraffic>(server, std::chrono::seconds(trafficSeconds));
    std::printf("RUV CHAT demo server: %s\n", qPrintable(server.baseUrl()));
    std::printf("Access token: %s\n", qPrintable(server.token()));
    // Output to a pipe is buffered, and exec() blocks, so a reading script would otherwise wait
    // for these lines.
    std::fflush(stdout);
    return app.exec();
}

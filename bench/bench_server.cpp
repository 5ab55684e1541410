// The stand-in server the start-up, memory and idle figures run against, in a process of its
// own so that its memory and CPU are not counted as the app's: the demo data, with one
// conversation of the first account grown to a long history. Writes what a client needs to
// the file named on the command line and serves until it is killed.
#include "models/server_config.h"
#include "standin_demo_data.h"
#include "standin_record.h"
#include "standin_server.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QJsonDocument>
#include <QSaveFile>

#include <cstdio>

namespace {

constexpr int HistoryLength = 200;

// Replaces the conversation's history with `count` messages shaped like the ones it had,
// one a minute up to now.
void growHistory(StandinData &data, StandinAccount &account, qint64 conversationId, int count) {
    const QList<QJsonObject> shapes = account.messages.value(conversationId);
    if (shapes.isEmpty())
        return;
    QList<QJsonObject> history;
    const qint64 now = StandinData::now();
    for (int i = 0; i < count; ++i) {
        QJsonObject message = shapes.at(i % shapes.size());
        message["id"] = data.nextMessageId++;
        message["created_at"] = now - (count - i) * 60;
        message["content"] = QStringLiteral("Mensagem %1 da conversa: o pedido segue em separação "
                                            "e deve sair amanhã pela manhã.")
                                 .arg(i + 1);
        history.append(message);
    }
    account.messages[conversationId] = history;
    if (QJsonObject *conversation = account.conversation(conversationId))
        data.refreshConversation(account, *conversation);
}

} // namespace

int main(int argc, char *argv[]) {
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s OUTPUT.json\n", argv[0]);
        return 2;
    }
    StandinServer server;
    server.data() = StandinDemoData::build(QDateTime::currentDateTimeUtc());
    if (!server.listen()) {
        std::fprintf(stderr, "The stand-in server cannot listen\n");
        return 1;
    }
    StandinAccount &account = server.data().accounts.first();
    const qint64 conversationId = account.conversations.first()["id"].toInteger();
    growHistory(server.data(), account, conversationId, HistoryLength);

    const ServerConfig config = standinRecord(server);

    const QJsonObject out{
        {"server", QJsonDocument::fromJson(config.toJson()).object()},
        {"accountId", account.id},
        {"conversationId", conversationId},
        {"messages", HistoryLength},
        {"conversations", account.conversations.size()},
    };
    QSaveFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::WriteOnly) || file.write(QJsonDocument(out).toJson()) < 0 ||
        !file.commit()) {
        std::fprintf(stderr, "Cannot write %s\n", argv[1]);
        return 1;
    }
    return app.exec();
}

// From Enter in the composer to the pending row painted in the timeline, with the whole app
// against an in-process stand-in server on loopback: the send is handed to the account's
// outbox and shows before any answer. Measured with the server answering at once and a
// second late. Prints figures only.
#include "bench_wait.h"
#include "open_chat.h"
#include "screens/chat/chat_composer.h"
#include "screens/chat/composer/composer_field.h"
#include "session/account_session.h"
#include "session/outbox.h"
#include "standin_demo_data.h"
#include "standin_record.h"
#include "standin_server.h"

#include <QDateTime>
#include <QKeyEvent>

#include <cstdio>

namespace {

constexpr int Sends = 100;

// The milliseconds from each Enter to the next paint of the timeline that shows its row.
QList<double> sendAll(ChatScreen *chat, const QString &label) {
    BenchWait::NextPaint paint(chat->timeline()->viewport());
    paint.clock.start();
    QAbstractItemModel *model = chat->timeline()->model();
    ComposerField *field = chat->composer()->field();
    QList<double> figures;
    for (int round = 0; round < Sends; ++round) {
        field->setPlainText(QStringLiteral("%1 %2").arg(label).arg(round));
        BenchWait::until([] { return false; }, 10);
        const int rowsBefore = model->rowCount();
        paint.arm();
        const qint64 pressedNs = paint.clock.nsecsElapsed();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        QCoreApplication::sendEvent(field, &press);
        if (!BenchWait::until(
                [&] { return model->rowCount() > rowsBefore && paint.paintedNs() >= 0; }, 5000)) {
            std::fprintf(stderr, "%s %d: the pending row was not painted\n", qPrintable(label),
                         round);
            continue;
        }
        figures << double(paint.paintedNs() - pressedNs) / 1e6;
    }
    return figures;
}

} // namespace

int main(int argc, char *argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    AppHarness::nameApplication();
    StandinServer standin;
    if (!OpenChat::listenWithDemoData(standin))
        return 1;
    StandinAccount &account = standin.data().accounts.first();
    const qint64 conversationId = account.conversations.first()["id"].toInteger();
    QWidget window;
    window.resize(1280, 800);
    window.show();
    const OpenChat::Opened opened =
        OpenChat::open(window, standinRecord(standin), account.id, conversationId);
    if (!opened.chat)
        return 1;
    BenchWait::until([] { return false; }, 500);
    Outbox *outbox = AccountSession::owning(opened.chat->inputs().api)->outbox();

    const QList<double> prompt = sendAll(opened.chat, QStringLiteral("rápida"));
    BenchWait::until([&] { return outbox->entries().isEmpty(); }, 30000);
    RouteOverride late;
    late.delayMs = 1000;
    standin.overrideRoute("POST",
                          QStringLiteral("/api/v1/accounts/%1/conversations/%2/messages")
                              .arg(account.id)
                              .arg(conversationId),
                          late);
    const QList<double> slow = sendAll(opened.chat, QStringLiteral("lenta"));
    std::printf("Enter to pending row painted, server answering at once: median %.2f ms, max "
                "%.2f ms (%lld sends)\n",
                BenchWait::median(prompt), BenchWait::maximum(prompt), qlonglong(prompt.size()));
    std::printf("Enter to pending row painted, server answering after 1 s: median %.2f ms, max "
                "%.2f ms (%lld sends, %lld still waiting at the end)\n",
                BenchWait::median(slow), BenchWait::maximum(slow), qlonglong(slow.size()),
                qlonglong(outbox->entries().size()));
    std::fflush(stdout);
    // The queued sends are dropped with the process: this stand-in goes with it.
    outbox->dropAll();
    return 0;
}

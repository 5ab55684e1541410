#include "common/await_task.h"
#include "platform/memory_secure_store.h"
#include "platform/settings_preferences.h"
#include "screens/chat/chat_composer.h"
#include "screens/chat/chat_screen.h"
#include "screens/chat/composer/composer_field.h"
#include "screens/conversations/conversation_tab.h"
#include "screens/conversations/conversations_screen.h"
#include "screens/navigator_window.h"
#include "screens/servers/add_server_screen.h"
#include "screens/servers/servers_screen.h"
#include "services/api_errors.h"
#include "services/chatwoot_api.h"
#include "services/storage.h"
#include "standin_server.h"
#include "widgets/conversation_list_model.h"
#include "widgets/conversation_list_view.h"

#include <QAbstractButton>
#include <QBuffer>
#include <QDirIterator>
#include <QJsonArray>
#include <QLineEdit>
#include <QSettings>
#include <QSignalSpy>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString secretToken = QStringLiteral("tok3n-S3cr3t-9f8e7d6c5b4a");

template <typename T> T *child(QWidget *root, const char *name) {
    return root->findChild<T *>(QLatin1String(name));
}

} // namespace

// The agent's API token may live in the secure store and travel to its own server, nowhere
// else: not in the preferences, not in any file the app writes, not in an error text, not on a
// request to another origin.
class TokenSafetyTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void aWorkingDayLeavesTheTokenOnlyWhereItBelongs();
    void failuresNeverQuoteTheToken();
    void aSelfSignedServerIsRefused();

private:
    QTemporaryDir m_home;
    std::shared_ptr<MemorySecureStore> m_secureStore;
};

void TokenSafetyTest::initTestCase() {
    QVERIFY(m_home.isValid());
    // Everything the app writes goes under one scratch home, to be read back.
    for (const char *name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"}) {
        const QString dir = m_home.filePath(QString::fromLatin1(name));
        QVERIFY(QDir().mkpath(dir));
        qputenv(name, dir.toUtf8());
    }
    m_secureStore = std::make_shared<MemorySecureStore>();
    Storage::useBackends(m_secureStore, std::make_shared<SettingsPreferences>());
}

void TokenSafetyTest::aWorkingDayLeavesTheTokenOnlyWhereItBelongs() {
    StandinServer standin;
    standin.setToken(secretToken);
    QVERIFY(standin.listen());
    // Pictures and attachments live on another origin, as on servers with object storage.
    StandinServer media;
    QVERIFY(media.listen());
    standin.data().setMediaOrigin(media.baseUrl());
    {
        NavigatorWindow window;
        auto *servers = new ServersScreen;
        window.navigator->push(servers);
        QTRY_VERIFY(!servers->isLoading());
        child<QAbstractButton>(servers, "addServerButton")->click();
        auto *add = qobject_cast<AddServerScreen *>(window.navigator->top());
        QVERIFY(add);
        child<QLineEdit>(add, "addressField")->setText(standin.baseUrl());
        child<QLineEdit>(add, "tokenField")->setText(secretToken);
        child<QAbstractButton>(add, "validateButton")->click();
        QTRY_VERIFY_WITH_TIMEOUT(child<QWidget>(add, "profileCard"), 10000);
        child<QAbstractButton>(add, "saveButton")->click();
        QTRY_COMPARE(window.navigator->top(), servers);
        QTRY_VERIFY(!servers->servers().isEmpty());

        const QString accountName = standin.data().accounts.first().name;
        for (QAbstractButton *line : servers->findChildren<QAbstractButton *>())
            if (line->accessibleName() == accountName)
                line->click();
        ConversationsScreen *list = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT(
            (list = qobject_cast<ConversationsScreen *>(window.navigator->top())) &&
                list->isLive() && list->tab(2)->model()->rowCount() > 0,
            10000);
        // A conversation with a picture, so that media is loaded from the other origin.
        const StandinAccount &account = standin.data().accounts.first();
        qint64 withPicture = 0;
        for (int row = 0; row < list->tab(2)->model()->rowCount() && !withPicture; ++row) {
            const qint64 id = list->tab(2)->model()->idAt(row);
            const QList<QJsonObject> messages = account.messages.value(id);
            // On screen: among the newest few.
            for (qsizetype i = qMax<qsizetype>(0, messages.size() - 3); i < messages.size(); ++i)
                for (const QJsonValue attachment : messages[i].value("attachments").toArray())
                    if (attachment[QLatin1String("file_type")] == QLatin1String("image"))
                        withPicture = id;
        }
        QVERIFY(withPicture);
        // One the agent may reply to, whatever the channel's window did in the demo.
        (*standin.data().accounts.first().conversation(withPicture))["can_reply"] = true;
        emit list->tab(2)->view()->tapped(withPicture);
        ChatScreen *chat = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((chat = qobject_cast<ChatScreen *>(window.navigator->top())) &&
                                     !chat->isLoading(),
                                 10000);
        chat->composer()->field()->setPlainText(QStringLiteral("Bom dia!"));
        QTest::keyClick(chat->composer()->field(), Qt::Key_Return);
        QTRY_VERIFY(!chat->messages().isEmpty() &&
                    chat->messages().constLast().body == QLatin1String("Bom dia!"));
        QTRY_VERIFY(!media.requests().isEmpty());

        // The agent leaves with work under way on a slow server: the chat closes while its
        // reload waits, then the window closes over the list while the list's reload waits.
        // Every one of those waits must end, or its frame is left behind.
        RouteOverride slow;
        slow.delayMs = 30000;
        const QString accountPath = QStringLiteral("/api/v1/accounts/%1").arg(account.id);
        standin.overrideRoute(
            "GET",
            accountPath +
                QStringLiteral("/conversations/%1/messages").arg(chat->inputs().conversationId),
            slow);
        standin.overrideRoute("GET", accountPath + QStringLiteral("/conversations"), slow);
        const QPointer<ChatScreen> closedChat = chat;
        const qsizetype before = standin.requests().size();
        chat->_load();
        QTRY_VERIFY(standin.requests().size() > before);
        QVERIFY(window.navigator->pop());
        QTRY_COMPARE(window.navigator->top(), list);
        QTRY_VERIFY(!closedChat);
        QTRY_VERIFY(standin.requests().last().path.endsWith(QLatin1String("/conversations")));
    }
    // What the closed window left waiting ends on the next turn, as after the app's own loop.
    QCoreApplication::sendPostedEvents();

    bool inSecureStore = false;
    for (const QString &value : m_secureStore->entries())
        inSecureStore |= value.contains(secretToken);
    QVERIFY(inSecureStore);

    // Windows places the app's folders by the user's profile, whatever the environment says,
    // and keeps the preferences in the registry: both are read as well.
    QStringList folders{m_home.path()};
    for (const auto location :
         {QStandardPaths::AppLocalDataLocation, QStandardPaths::AppDataLocation,
          QStandardPaths::CacheLocation, QStandardPaths::AppConfigLocation})
        folders << QStandardPaths::writableLocation(location);
    int read = 0;
    for (const QString &folder : std::as_const(folders)) {
        QDirIterator files(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            QFile file(files.next());
            QVERIFY(file.open(QIODevice::ReadOnly));
            QVERIFY2(!file.readAll().contains(secretToken.toUtf8()), qPrintable(file.fileName()));
            ++read;
        }
    }
    QVERIFY2(read > 0, "the app wrote no file at all: the scan proves nothing");
    QSettings preferences(QStringLiteral("RUV CHAT"), QStringLiteral("RUV CHAT"));
    for (const QString &key : preferences.allKeys())
        QVERIFY2(!preferences.value(key).toString().contains(secretToken), qPrintable(key));

    int api = 0;
    for (const RecordedRequest &request : standin.requests()) {
        const bool carries = request.header("api_access_token") == secretToken.toUtf8() ||
                             request.query.contains(secretToken.toUtf8()) ||
                             request.body.contains(secretToken.toUtf8());
        if (request.path.startsWith(QLatin1String("/api/v1/")))
            api += carries;
        else
            QVERIFY2(!carries, qPrintable(request.path)); // media, the cable
    }
    QVERIFY(api > 0);

    for (const RecordedRequest &request : media.requests())
        QVERIFY2(!request.header("api_access_token").contains(secretToken.toUtf8()) &&
                     !request.query.contains(secretToken.toUtf8()),
                 qPrintable(request.path));
}

void TokenSafetyTest::failuresNeverQuoteTheToken() {
    StandinServer standin;
    QVERIFY(standin.listen());
    const QString wrong = secretToken + QStringLiteral("-wrong");
    try {
        TestAwait::await(ChatwootApi::validate(standin.baseUrl(), wrong));
        QFAIL("a wrong token was accepted");
    } catch (const AppError &error) {
        QVERIFY(!error.message().contains(wrong));
    }
    ChatwootApi api(QStringLiteral("http://127.0.0.1:9"), wrong, 1);
    try {
        TestAwait::await(api.messages(1));
        QFAIL("a closed port answered");
    } catch (const AppError &error) {
        QVERIFY(!error.message().contains(wrong));
    }
}

void TokenSafetyTest::aSelfSignedServerIsRefused() {
#ifdef Q_OS_WIN
    // The test needs a TLS server of its own, and Qt 6.4's Schannel backend serves only with a
    // certificate whose key lives in a Windows store; it loads no key from a file.
    QSKIP("Qt 6.4 on Windows cannot serve TLS with a key of the test's own");
#endif
    // A certificate for 127.0.0.1 with its key (EC P-256, valid until 2126), made once with
    // openssl and kept here as PKCS #12, so that the test needs no openssl program.
    QByteArray bundle = QByteArray::fromBase64(
        "MIIDkgIBAzCCA1gGCSqGSIb3DQEHAaCCA0kEggNFMIIDQTCCAjcGCSqGSIb3DQEHBqCCAigwggIkAgEAMIICHQYJ"
        "KoZIhvcNAQcBMBwGCiqGSIb3DQEMAQMwDgQIPASAiwit13YCAggAgIIB8KdSPEAExlwrJY4pKuyrgS6vrdYhFoNH"
        "KIHjvB4xaCbJ9zK4Du/ZTe0W9uLMzGPCwyFhu6ohXB5fy/IW8OsBBWMhzt0jDg6B29KUn2AbAx2jUMV2yy4qdvke"
        "5wInsNTmQEaQSJzaObHBBuOFOn+V8LrAJMVeu6DZedC2+NpEjVhEUl9gZhwh50xC7lH60pEz1FOhtl2pLbXaOPXL"
        "96lRL8pMcTXppAgqVlAgOm5trD9pmCXX1cPcPgF5Qy9ZzDwXgQyhPZiJguu19wVLXle2bmcNr2Kw09O0r8OXSPnv"
        "DJnEujHTwDDoNdn+qP6AL/EJWo8vTfsfz2JKnakBtC8VpFGiltauh9eEx1R1Pqv1/JrzSzRMmC3uofkSML3D/jy4"
        "9VmS0nMN8luuAUgB9suUyo002Z7SjlrmuSIuFyHHiXhn5jLHKvQbt2sS9s7Os+60wRyl5eWAMCTjB/Yx53JSDlg8"
        "JXiBb4HpqQjY1COCr76hSW4I+ITSENaBAVkpoe0Ig7U6oVFd0ObJjX5/XeC/ZHgAkbrPyvdQi3+ibRyBsMNe0mnA"
        "Rs0Ke6AnoWU/crv0dR37rBWywW7LJBAdG1+KqheA7w3sUxRPdG80CqO1UpApfhsAQbAl23RViT4AaiPd88jh5dWV"
        "DbVuT5x65pdkbgkwggECBgkqhkiG9w0BBwGggfQEgfEwge4wgesGCyqGSIb3DQEMCgECoIG0MIGxMBwGCiqGSIb3"
        "DQEMAQMwDgQINOJg2WqYfwACAggABIGQK2FsRPjVVPYmLvNLCRxpES2ROA5yFy5QV4j45l7XwZi9Npi4zGpP5RTB"
        "XykyoklusiqN9MHnsFkgQvFya87USkhqlo2+ipOrUA4w9NYVIkMGE1tbw0P60NTZsn2JfOPWzStysZR0s1v8hvw8"
        "46PPVSfHPHtGlhA1yN6wOpBCLvJot5tg6UvR1CvuwnBb03ImMSUwIwYJKoZIhvcNAQkVMRYEFOtW3PTHOX7xtTDx"
        "nxnnFAOqU+eHMDEwITAJBgUrDgMCGgUABBRD2KaWf49mdwLuKB4m1rUfthAhuQQIeGBmIC8fXwsCAggA");
    QBuffer bundleFile(&bundle);
    QVERIFY(bundleFile.open(QIODevice::ReadOnly));
    QSslKey key;
    QSslCertificate certificate;
    QVERIFY(QSslCertificate::importPkcs12(&bundleFile, &key, &certificate, nullptr, "ruv"));
    QVERIFY(!certificate.isNull() && !key.isNull());

    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    config.setLocalCertificate(certificate);
    config.setPrivateKey(key);
    QSslServer server;
    server.setSslConfiguration(config);
    QByteArray received;
    int handshakes = 0;
    connect(&server, &QSslServer::startedEncryptionHandshake, this, [&](QSslSocket *socket) {
        ++handshakes;
        connect(socket, &QIODevice::readyRead, this,
                [&, socket] { received += socket->readAll(); });
    });
    QVERIFY(server.listen(QHostAddress::LocalHost));
    const QString address = QStringLiteral("https://127.0.0.1:%1").arg(server.serverPort());

    try {
        TestAwait::await(ChatwootApi::validate(address, secretToken));
        QFAIL("a self-signed certificate was accepted");
    } catch (const AppError &error) {
        QCOMPARE(error.message(), QStringLiteral("Falha de conexão com o servidor."));
    }
    QVERIFY(handshakes > 0);
    QVERIFY(!received.contains(secretToken.toUtf8()));

    // The server itself works: a client that trusts this very certificate gets through.
    QSslSocket trusting;
    QSslConfiguration trust = QSslConfiguration::defaultConfiguration();
    trust.addCaCertificate(certificate);
    trusting.setSslConfiguration(trust);
    trusting.connectToHostEncrypted(QStringLiteral("127.0.0.1"), server.serverPort());
    QTRY_VERIFY(trusting.isEncrypted());
}

QTEST_MAIN(TokenSafetyTest)
#include "tst_token_safety.moc"

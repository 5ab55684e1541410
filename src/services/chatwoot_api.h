#pragma once

#include "http_exchange.h"
#include "profile_result.h"

#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <optional>
#include <utility>

class QNetworkAccessManager;

// Total time until a reply of the REST client is complete. Tests shorten them; users have no
// setting.
struct ApiDeadlines {
    std::chrono::milliseconds markRead = std::chrono::seconds(15);
    std::chrono::milliseconds standard = std::chrono::seconds(20);
    std::chrono::milliseconds lists = std::chrono::seconds(25);
    std::chrono::milliseconds upload = std::chrono::seconds(60);
};

// The REST client of one account of one Chatwoot server. It keeps no state besides the three
// values it was built with; every operation is one request (or two) that stands alone, so any
// number may be in flight at once. Operations never touch the instance after their request
// has been sent, so a client may be dropped while requests are pending.
class ChatwootApi : public QObject {
    Q_OBJECT
public:
    ChatwootApi(const QString &baseUrl, const QString &token, qint64 accountId,
                ApiDeadlines deadlines = {}, QObject *parent = nullptr);
    ~ChatwootApi() override;

    const QString &baseUrl() const { return m_baseUrl; }
    qint64 accountId() const { return m_accountId; }

    // Headers of every request but the file upload, in order.
    QList<std::pair<QByteArray, QByteArray>> _headers() const;
    // The account path: base address, "/api/v1/accounts/" and the account id.
    QString _acc() const;
    // An address as typed turned into a base address.
    static QString _normalize(const QString &address);

    // Checks an address and a token against the profile endpoint. Fails with ApiException for
    // a missing connection, a refused token or another status, and FormatError for a body
    // that is not a profile.
    static QCoro::Task<ProfileResult>
    validate(QString address, QString token,
             std::chrono::milliseconds deadline = std::chrono::seconds(20));

protected:
    enum class Accepts { Ok, OkOrCreated, OkOrNoContent, AnySuccess, AnyStatus };

    // The message of a refused status: a fixed sentence, or a prefix followed by the code and
    // ")." .
    struct Failure {
        QString text;
        bool withCode = false;
        static Failure fixed(QString sentence) { return {std::move(sentence), false}; }
        static Failure coded(QString prefix) { return {std::move(prefix), true}; }
        QString messageFor(int status) const;
    };

    struct Call {
        QByteArray method;
        QString address;
        std::optional<QByteArray> body; // JSON text
        std::chrono::milliseconds deadline;
        Accepts accepts = Accepts::Ok;
        Failure failure;
    };

    // Sends the call with _headers() and checks its status; throws ApiException when the
    // status is refused, TimeoutError or TransportError when no reply arrives.
    QCoro::Task<HttpResult> send(Call call);

    // The reply body as JSON of any type (an object, an array, or a bare literal such as the
    // null some assignment replies carry). Throws FormatError for anything that is not JSON.
    static QJsonValue decode(const HttpResult &result);

    const ApiDeadlines &deadlines() const { return m_deadlines; }

private:
    static bool accepted(Accepts accepts, int status);

    QString m_baseUrl;
    QString m_token;
    qint64 m_accountId;
    ApiDeadlines m_deadlines;
    QNetworkAccessManager *m_network;
};

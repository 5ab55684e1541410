/*
 * Maps Qt's network error codes to translated sentences, grouping codes that call for the same
 * action by the user. The host is filled in after translation, so a translated sentence can place
 * it where its grammar needs it.
 */
#include "network_error_text.h"

#include <QCoreApplication>

namespace {

// A free function has no class to give a translation context, so it is named here. Without a
// matching translation the Portuguese source text comes back.
QString tr(const char *text) {
    return QCoreApplication::translate("NetworkErrorText", text);
}

} // namespace

namespace NetworkErrorText {

QString of(QNetworkReply::NetworkError error, const QString &host) {
    using E = QNetworkReply::NetworkError;
    switch (error) {
    case E::ConnectionRefusedError:
        return tr("O servidor %1 recusou a conexão. Confira o endereço e se o servidor está no ar.")
            .arg(host);
    case E::RemoteHostClosedError:
        return tr("O servidor %1 encerrou a conexão antes de responder. Tente de novo.").arg(host);
    case E::HostNotFoundError:
        return tr("Servidor %1 não encontrado. Confira o endereço e a conexão com a internet.")
            .arg(host);
    // Names no host, and matches the sentence HttpExchange::run throws when its own deadline
    // passes.
    case E::TimeoutError:
        return tr("Tempo esgotado ao falar com o servidor.");
    case E::SslHandshakeFailedError:
        return tr("Não foi possível abrir uma conexão segura com %1: o certificado do servidor não "
                  "foi aceito ou o servidor não fala HTTPS nesse endereço.")
            .arg(host);
    // These point to this computer's connection rather than the server, so the host is left out.
    case E::TemporaryNetworkFailureError:
    case E::NetworkSessionFailedError:
    case E::BackgroundRequestNotAllowedError:
        return tr("Sem conexão com a rede. Confira a internet deste computador.");
    case E::TooManyRedirectsError:
    case E::InsecureRedirectError:
        return tr("O servidor %1 redirecionou o pedido para um endereço que o app não segue.")
            .arg(host);
    case E::ProxyConnectionRefusedError:
    case E::ProxyConnectionClosedError:
    case E::ProxyNotFoundError:
    case E::ProxyTimeoutError:
    case E::ProxyAuthenticationRequiredError:
    case E::UnknownProxyError:
        return tr("Não foi possível falar com o servidor pelo proxy desta rede. Confira os ajustes "
                  "de proxy do computador.");
    case E::ProtocolUnknownError:
    case E::ProtocolInvalidOperationError:
    case E::ProtocolFailure:
        return tr("O servidor %1 respondeu de um jeito que o app não entende.").arg(host);
    // Codes without a sentence of their own end here, so the result is never empty.
    default:
        return tr("Falha de conexão com o servidor %1. Tente de novo.").arg(host);
    }
}

} // namespace NetworkErrorText

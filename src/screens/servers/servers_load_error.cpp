/*
 * Words the failure page for the server list and adds a detail for the one cause the agent can act
 * on.
 */
#include "servers_load_error.h"

#include "platform/secure_store_unavailable.h"

ServersLoadError::ServersLoadError(QWidget *parent)
    : LoadErrorView(tr("Não foi possível ler os servidores salvos."), parent) {}

void ServersLoadError::setCause(const StorageError &error) {
    // The pointer cast gives null for another kind of error. The other branch then clears the
    // detail, since the same view is reused and could still show an earlier cause.
    if (dynamic_cast<const SecureStoreUnavailable *>(&error))
        setDetail(tr("O cofre de senhas do sistema não está disponível (Secret Service). Abra o "
                     "RUV CHAT numa sessão de desktop com chaveiro (GNOME Keyring ou KWallet)."));
    else
        setDetail({});
}

/*
 * Sets the error view's detail to the refused-token message, or to an empty string, which wipes a
 * notice left by an earlier load; a null view is ignored.
 */
#include "token_refused_notice.h"

#include "ui/load_error_view.h"

#include <QCoreApplication>

namespace TokenRefusedNotice {

void show(LoadErrorView *view, bool tokenRefused) {
    if (!view)
        return;
    view->setDetail(tokenRefused
                        ? QCoreApplication::translate(
                              "TokenRefusedNotice",
                              "Token recusado pelo servidor. Informe um novo token na lista de "
                              "servidores (botão com a chave).")
                        : QString());
}

} // namespace TokenRefusedNotice

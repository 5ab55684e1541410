/*
 * Turns the server's role and presence words into interface labels by exact, case-sensitive
 * comparison. The translation is looked up on each call, so a translator installed later takes
 * effect at the next call.
 */
#include "agent_labels.h"

#include <QCoreApplication>

namespace AgentLabels {

QString role(const QString &role) {
    if (role == u"administrator")
        return QCoreApplication::translate("AgentLabels", "Administrador");
    if (role == u"agent")
        return QCoreApplication::translate("AgentLabels", "Agente");
    return role;
}

QString presence(const QString &availabilityStatus) {
    if (availabilityStatus == u"online")
        return QCoreApplication::translate("AgentLabels", "Disponível");
    if (availabilityStatus == u"busy")
        return QCoreApplication::translate("AgentLabels", "Ocupado");
    return QCoreApplication::translate("AgentLabels", "Indisponível");
}

} // namespace AgentLabels

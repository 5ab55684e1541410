#pragma once

#include <QString>

// What the server's words for an agent's role and presence read as on screen. A value the
// table does not know shows as the server sent it (role) or as unavailable (presence).
namespace AgentLabels {

// "administrator" -> "Administrador", "agent" -> "Agente".
QString role(const QString &role);
// "online" -> "Disponível", "busy" -> "Ocupado", anything else -> "Indisponível".
QString presence(const QString &availabilityStatus);

} // namespace AgentLabels

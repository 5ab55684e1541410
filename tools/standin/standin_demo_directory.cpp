/*
 * Fills a StandinData with the demo's profile and accounts, from constant tables whose rows refer
 * to each other by numeric id. A membership joins a user to an account, while teams and inboxes
 * list user ids directly. addDirectory() sets the profile, then walks the accounts: for each,
 * rowsOf() picks the matching rows of a table and a small builder turns each row into the JSON
 * kept in StandinAccount. Only the timestamps depend on the clock passed in; ids, texts and order
 * come from the tables, so reordering rows can change the result.
 */
#include "standin_demo_data.h"
#include "standin_shapes.h"

#include <QJsonArray>

#include <algorithm>

namespace {

using StandinDemoData::agentId;
using StandinDemoData::day;

struct DemoAccount {
    qint64 id;
    const char *name;
};
// The first account is also the profile's account_id. The other tables' accountId values refer to
// these ids, and a row with an id not listed here is never picked up by addDirectory().
const DemoAccount accounts[] = {{1, "Ruv Atendimento"}, {2, "Loja Aurora Modas"}};

// Holds what is the same for a person in every account. Role and availability are in
// DemoMembership, because users 4 and 7 belong to both accounts.
struct DemoUser {
    qint64 id;
    const char *name;
    const char *email;
    bool confirmed;
};
// Must contain agentId (7) and every userId used in memberships, since user() has no result for an
// unknown id. Ids need not be consecutive or in order.
const DemoUser users[] = {
    {7, "Ana Paula Ribeiro", "ana.ribeiro@ruvchat.test", true},
    {3, "Bruno Carvalho", "bruno.carvalho@ruvchat.test", true},
    {4, "Camila Ferreira", "camila.ferreira@ruvchat.test", true},
    {5, "Diego Almeida", "diego.almeida@ruvchat.test", true},
    {6, "Fernanda Lima", "fernanda.lima@ruvchat.test", true},
    {8, "Gustavo Pereira", "gustavo.pereira@ruvchat.test", false},
    {9, "Juliana Costa", "juliana.costa@lojaaurora.test", true},
    {10, "Rafael Martins", "rafael.martins@lojaaurora.test", true},
    {11, "Larissa Gomes", "larissa.gomes@lojaaurora.test", false},
};

// One user's place in one account. The role can differ between accounts: user 7 is an
// administrator in account 1 and an agent in account 2.
struct DemoMembership {
    qint64 accountId;
    qint64 userId;
    const char *role;
    const char *availability;
};
// The order of the signed-in agent's rows matters: the first one supplies the profile's top-level
// role. It should stay a row of accounts[0], whose id the profile reports beside that role.
const DemoMembership memberships[] = {
    {1, 7, "administrator", "online"}, {1, 3, "administrator", "online"},
    {1, 4, "agent", "busy"},           {1, 5, "agent", "offline"},
    {1, 6, "agent", "online"},         {1, 8, "agent", "offline"},
    {2, 9, "administrator", "online"}, {2, 7, "agent", "busy"},
    {2, 10, "agent", "busy"},          {2, 4, "agent", "online"},
    {2, 11, "agent", "offline"},
};

struct DemoTeam {
    qint64 id;
    qint64 accountId;
    const char *name;
    const char *description;
    bool allowAutoAssign;
    // User ids, each with a membership in the team's own account. Nothing checks this when the
    // data is built, so keep it true when editing either table.
    QList<qint64> members;
};
// Ids run on across the accounts instead of restarting, so a team id alone identifies a team.
const DemoTeam teams[] = {
    {1, 1, "suporte", "Suporte técnico de primeiro nível", true, {7, 4, 5}},
    {2, 1, "vendas", "Propostas, planos e renovações", false, {3, 6}},
    {3, 2, "atendimento", "Dúvidas sobre pedidos e trocas", true, {7, 10, 4}},
    {4, 2, "financeiro", "Pagamentos e estornos", false, {9, 11}},
};

struct DemoInbox {
    qint64 id;
    qint64 accountId;
    const char *name;
    // Compared as exact text in inboxObject() to choose the channel's extra fields; an inbox of
    // another type gets just the common ones.
    const char *channelType;
    QList<qint64> members;
};
// As with teams, ids are unique across accounts and members are user ids with a membership in the
// inbox's account. The id also goes into generated values such as the phone number and tokens.
const DemoInbox inboxes[] = {
    {1, 1, "WhatsApp Suporte", "Channel::Whatsapp", {7, 4, 5, 6}},
    {2, 1, "API Integração", "Channel::Api", {7, 3}},
    {3, 1, "Chat do Site", "Channel::WebWidget", {7, 4, 6, 8}},
    {4, 1, "E-mail Atendimento", "Channel::Email", {3, 5}},
    {5, 2, "WhatsApp Loja", "Channel::Whatsapp", {7, 9, 10}},
    {6, 2, "Site da Loja", "Channel::WebWidget", {9, 10, 11}},
    {7, 2, "API Pedidos", "Channel::Api", {7, 9}},
};

struct DemoLabel {
    qint64 id;
    qint64 accountId;
    const char *title;
    const char *description;
    const char *color;
};
const DemoLabel labels[] = {
    {1, 1, "urgente", "Precisa de resposta imediata", "#E53935"},
    {2, 1, "financeiro", "Cobranças, boletos e Pix", "#1F93FF"},
    {3, 1, "vip", "Clientes com contrato empresarial", "#F9A825"},
    {4, 1, "reclamacao", "Reclamações formais", "#8E24AA"},
    {5, 1, "novo-cliente", "Primeiro contato com a empresa", "#43A047"},
    {6, 1, "retorno", "Aguardando retorno do cliente", "#00897B"},
    {7, 2, "pedido", "Acompanhamento de pedidos", "#6C5CE7"},
    {8, 2, "troca", "Trocas e devoluções", "#FF7043"},
    {9, 2, "entrega", "Problemas com a entrega", "#26A69A"},
    {10, 2, "atacado", "Compras no atacado", "#795548"},
};

// Has no id of its own: addDirectory() numbers the rows as it reads them, so a row inserted in the
// middle shifts the ids after it.
struct DemoCanned {
    qint64 accountId;
    const char *shortCode;
    const char *content;
};
const DemoCanned cannedResponses[] = {
    {1, "saudacao", "Olá! Tudo bem? Sou da equipe Ruv Atendimento. Como posso ajudar você hoje?"},
    {1, "obrigado", "Obrigada pelo contato! Qualquer dúvida, estamos à disposição. 😊"},
    {1, "prazo", "O prazo de resposta da equipe técnica é de até *24 horas úteis*."},
    {1, "pix",
     "Nossa chave Pix é o CNPJ 12.345.678/0001-90. Depois do pagamento, envie o comprovante "
     "por aqui mesmo."},
    {1, "horario", "Nosso horário de atendimento é de segunda a sexta, das 8h às 18h."},
    {1, "encerramento", "Vou encerrar este atendimento. Se precisar, é só chamar de novo!"},
    {2, "boasvindas", "Oi! Bem-vinda à Loja Aurora Modas. Em que posso ajudar?"},
    {2, "troca", "Para trocas, o prazo é de _30 dias_ a partir do recebimento do pedido."},
    {2, "rastreio", "Você pode acompanhar a entrega pelo código de rastreio enviado por e-mail."},
};

// Numbered by addDirectory() like the canned responses. The model says whether the attribute
// belongs to contacts or to conversations.
struct DemoDefinition {
    qint64 accountId;
    const char *model;
    const char *key;
    const char *displayName;
    const char *type;
    // The choices of a "list" attribute; empty for the other types.
    QStringList values;
};
const DemoDefinition definitions[] = {
    {1, "contact_attribute", "cpf", "CPF", "text", {}},
    {1, "contact_attribute", "pedidos_realizados", "Pedidos realizados", "number", {}},
    {1, "contact_attribute", "valor_contrato", "Valor do contrato", "currency", {}},
    {1, "contact_attribute", "desconto", "Desconto", "percent", {}},
    {1, "contact_attribute", "site", "Site", "link", {}},
    {1, "contact_attribute", "cliente_desde", "Cliente desde", "date", {}},
    {1, "contact_attribute", "plano", "Plano", "list", {"Básico", "Profissional", "Empresarial"}},
    {1, "contact_attribute", "aceita_marketing", "Aceita marketing", "checkbox", {}},
    {1, "conversation_attribute", "numero_pedido", "Número do pedido", "text", {}},
    {1, "conversation_attribute", "quantidade_itens", "Quantidade de itens", "number", {}},
    {1, "conversation_attribute", "valor_pedido", "Valor do pedido", "currency", {}},
    {1, "conversation_attribute", "satisfacao", "Satisfação", "percent", {}},
    {1, "conversation_attribute", "link_rastreio", "Link de rastreio", "link", {}},
    {1, "conversation_attribute", "data_retorno", "Data de retorno", "date", {}},
    {1,
     "conversation_attribute",
     "motivo",
     "Motivo do contato",
     "list",
     {"Dúvida", "Reclamação", "Compra", "Suporte técnico", "Cancelamento"}},
    {1, "conversation_attribute", "prioritario", "Prioritário", "checkbox", {}},
    {2, "contact_attribute", "tamanho", "Tamanho preferido", "list", {"P", "M", "G", "GG"}},
    {2, "contact_attribute", "aniversario", "Aniversário", "date", {}},
    {2, "conversation_attribute", "codigo_rastreio", "Código de rastreio", "text", {}},
};

// The id must be in the table: the search result is dereferenced without a check for the end. The
// reference stays valid for the whole run, as the table is a constant.
const DemoUser &user(qint64 id) {
    return *std::find_if(std::begin(users), std::end(users),
                         [id](const DemoUser &candidate) { return candidate.id == id; });
}

// Joins a membership with its user, so someone in two accounts yields two objects with the same id
// but their own account_id, role and availability.
QJsonObject agentObject(const DemoMembership &membership) {
    const DemoUser &person = user(membership.userId);
    return {
        {"id", person.id},
        {"account_id", membership.accountId},
        {"availability_status", membership.availability},
        {"auto_offline", true},
        {"confirmed", person.confirmed},
        {"email", person.email},
        {"available_name", person.name},
        {"name", person.name},
        {"provider", "email"},
        {"role", membership.role},
        {"thumbnail", ""},
    };
}

// Builds the signed-in agent's profile, with one entry in "accounts" for each of their
// memberships, in table order: here account 1, then account 2.
QJsonObject profileObject(qint64 now) {
    const DemoUser &me = user(agentId);
    QJsonArray profileAccounts;
    for (const DemoMembership &membership : memberships) {
        if (membership.userId != agentId)
            continue;
        // Relies on the membership naming a listed account, because the result is dereferenced
        // directly.
        const DemoAccount &account = *std::find_if(
            std::begin(accounts), std::end(accounts),
            [&](const DemoAccount &candidate) { return candidate.id == membership.accountId; });
        // The clock counts in seconds, so active_at lies 300 seconds, or five minutes, before now.
        // The membership's single availability value fills both availability fields.
        profileAccounts.append(QJsonObject{
            {"id", account.id},
            {"name", account.name},
            {"active_at", StandinShapes::isoTime(now - 5 * 60)},
            {"role", membership.role},
            {"availability", membership.availability},
            {"availability_status", membership.availability},
            {"auto_offline", true},
        });
    }
    // The default-constructed QJsonValue() entries are JSON null, so those keys are present
    // without a value. The role comes from the first account entry, which requires the agent to
    // have at least one membership.
    return {
        {"id", me.id},
        {"name", me.name},
        {"display_name", QJsonValue()},
        {"available_name", me.name},
        {"email", me.email},
        {"avatar_url", ""},
        {"confirmed", true},
        {"provider", "email"},
        {"uid", me.email},
        {"pubsub_token", "rUvPub5ubAnaRibeir0k7"},
        {"access_token", ""},
        {"account_id", accounts[0].id},
        {"role", profileAccounts.first()["role"]},
        {"inviter_id", QJsonValue()},
        {"ui_settings", QJsonObject{{"is_contact_sidebar_open", true}}},
        {"accounts", profileAccounts},
    };
}

QJsonArray workingHours() {
    QJsonArray days;
    for (int weekday = 0; weekday < 7; ++weekday) {
        // Days 0 and 6 are the weekend, so the week is counted from Sunday. Days 1 to 5 open at
        // 8:00 and close at 18:00; weekend days carry null in all four time fields.
        const bool weekend = weekday == 0 || weekday == 6;
        days.append(QJsonObject{
            {"day_of_week", weekday},
            {"closed_all_day", weekend},
            {"open_hour", weekend ? QJsonValue() : QJsonValue(8)},
            {"open_minutes", weekend ? QJsonValue() : QJsonValue(0)},
            {"close_hour", weekend ? QJsonValue() : QJsonValue(18)},
            {"close_minutes", weekend ? QJsonValue() : QJsonValue(0)},
        });
    }
    return days;
}

// As the WhatsApp Cloud API lists them: approved or not, some with placeholders.
QJsonArray whatsappTemplates() {
    // Name, status and body vary between templates; each has a single BODY component and shares
    // the category and language.
    const auto entry = [](const char *name, const char *status, const char *body) {
        return QJsonObject{
            {"name", name},
            {"status", status},
            {"category", "UTILITY"},
            {"language", "pt_BR"},
            {"components", QJsonArray{QJsonObject{{"type", "BODY"}, {"text", body}}}},
        };
    };
    return {entry("retomar_atendimento", "APPROVED",
                  "Olá! Podemos continuar o seu atendimento por aqui?"),
            entry("pedido_enviado", "APPROVED", "Seu pedido {{1}} foi enviado."),
            entry("promocao_relampago", "REJECTED", "Só hoje: 20% de desconto!")};
}

QJsonObject inboxObject(const DemoInbox &inbox) {
    // Converted to QString so that the == tests below compare text; on the raw const char pointers
    // they would compare addresses.
    const QString type = inbox.channelType;
    const bool whatsapp = type == "Channel::Whatsapp";
    // These fields exist for every channel. The channel_id is offset by 100 to differ from the
    // inbox id, so inbox 1 has channel 101. Greeting and working hours are on for WhatsApp
    // inboxes, and the survey for website chats.
    QJsonObject object{
        {"id", inbox.id},
        {"name", inbox.name},
        {"channel_type", inbox.channelType},
        {"channel_id", inbox.id + 100},
        {"avatar_url", ""},
        {"enable_auto_assignment", true},
        {"greeting_enabled", whatsapp},
        {"greeting_message", whatsapp ? "Olá! Recebemos sua mensagem e já vamos responder." : ""},
        {"working_hours_enabled", whatsapp},
        {"working_hours", whatsapp ? workingHours() : QJsonArray()},
        {"timezone", "America/Sao_Paulo"},
        {"csat_survey_enabled", type == "Channel::WebWidget"},
    };
    if (whatsapp) {
        // The inbox id becomes the last digit, so inboxes 1 and 5 get different numbers. An id of
        // two digits would make the number one digit longer.
        object["phone_number"] = QStringLiteral("+55114002892%1").arg(inbox.id);
        object["provider"] = "whatsapp_cloud";
        object["message_templates"] = whatsappTemplates();
    } else if (type == "Channel::Api") {
        object["webhook_url"] = "";
        object["inbox_identifier"] = QStringLiteral("api-inbox-%1").arg(inbox.id);
    } else if (type == "Channel::WebWidget") {
        object["website_token"] = QStringLiteral("wIdGeTt0k3n%1").arg(inbox.id);
        // Account 1 has its own site; any other account gets the shop's.
        object["website_url"] =
            inbox.accountId == 1 ? "https://ruvchat.test" : "https://lojaaurora.test";
        object["widget_color"] = "#1F93FF";
        object["welcome_title"] = "Olá! 👋";
        object["welcome_tagline"] = "Fale com a gente por aqui.";
    } else if (type == "Channel::Email") {
        // A fixed address, enough for the table's one e-mail inbox; a second one would share it.
        object["email"] = "atendimento@ruvchat.test";
    }
    return object;
}

// The rows of a table that belong to one account.
template <typename Row, std::size_t size>
QList<const Row *> rowsOf(const Row (&table)[size], qint64 accountId) {
    // Holds pointers into the constant table, which outlives the list, so rows are not copied.
    // Table order is kept, and an account without rows gives an empty list. Any row type with an
    // accountId field works.
    QList<const Row *> rows;
    for (const Row &row : table) {
        if (row.accountId == accountId)
            rows.append(&row);
    }
    return rows;
}

QJsonObject teamObject(const DemoTeam &team) {
    // Membership is worked out for the signed-in agent: team 1 lists user 7 and gives true, team 2
    // lists 3 and 6 and gives false. The full member list is not part of this object;
    // addDirectory() stores it separately.
    return {
        {"id", team.id},
        {"name", team.name},
        {"description", team.description},
        {"allow_auto_assign", team.allowAutoAssign},
        {"account_id", team.accountId},
        {"is_member", team.members.contains(agentId)},
    };
}

QJsonObject labelObject(const DemoLabel &label) {
    return {
        {"id", label.id},       {"title", label.title},    {"description", label.description},
        {"color", label.color}, {"show_on_sidebar", true},
    };
}

QJsonObject cannedResponseRecord(const DemoCanned &canned, qint64 id, const QString &created) {
    return {
        {"id", id},
        {"account_id", canned.accountId},
        {"short_code", canned.shortCode},
        {"content", canned.content},
        {"created_at", created},
        {"updated_at", created},
    };
}

QJsonObject definitionObject(const DemoDefinition &definition, qint64 id, const QString &created) {
    // An empty value list becomes an empty JSON array, not null, so attribute_values has the same
    // type for every definition.
    return {
        {"id", id},
        {"attribute_key", definition.key},
        {"attribute_display_name", definition.displayName},
        {"attribute_display_type", definition.type},
        {"attribute_description", ""},
        {"attribute_values", QJsonArray::fromStringList(definition.values)},
        {"attribute_model", definition.model},
        {"regex_pattern", QJsonValue()},
        {"default_value", QJsonValue()},
        {"created_at", created},
        {"updated_at", created},
    };
}

} // namespace

namespace StandinDemoData {

void addDirectory(StandinData &data, qint64 now) {
    // One creation time, 400 days before now, is shared by all canned responses and definitions.
    const QString created = StandinShapes::isoTime(now - 400 * day);
    data.profile = profileObject(now);
    // Both counters live outside the account loop, so ids never repeat between accounts. Account 1
    // takes canned responses 1 to 6 and definitions 1 to 16; account 2 goes on with 7 to 9 and 17
    // to 19.
    qint64 cannedId = 1;
    qint64 definitionId = 1;
    for (const DemoAccount &demo : accounts) {
        StandinAccount account;
        account.id = demo.id;
        account.name = demo.name;
        for (const DemoMembership *membership : rowsOf(memberships, demo.id))
            account.agents.append(agentObject(*membership));
        // Agents are listed by name, not in table order: account 2's rows start with Juliana, but
        // its list starts with Ana. QString's < compares character codes, without regard to
        // locale.
        std::sort(account.agents.begin(), account.agents.end(), [](const auto &a, const auto &b) {
            return a["name"].toString() < b["name"].toString();
        });
        // Each team is stored twice over: its JSON in the list, and its member ids in a map under
        // the same team id. The inboxes below follow the same pattern, so a new row needs both.
        for (const DemoTeam *team : rowsOf(teams, demo.id)) {
            account.teams.append(teamObject(*team));
            account.teamMembers.insert(team->id, team->members);
        }
        for (const DemoInbox *inbox : rowsOf(inboxes, demo.id)) {
            account.inboxes.append(inboxObject(*inbox));
            account.inboxMembers.insert(inbox->id, inbox->members);
        }
        for (const DemoLabel *label : rowsOf(labels, demo.id))
            account.labels.append(labelObject(*label));
        for (const DemoCanned *canned : rowsOf(cannedResponses, demo.id))
            account.cannedResponses.append(cannedResponseRecord(*canned, cannedId++, created));
        for (const DemoDefinition *definition : rowsOf(definitions, demo.id))
            account.customAttributeDefinitions.append(
                definitionObject(*definition, definitionId++, created));
        // Appended last because the list receives a copy; changes made to the local account after
        // this would be lost.
        data.accounts.append(account);
    }
}

} // namespace StandinDemoData

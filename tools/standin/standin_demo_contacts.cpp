/*
 * Turns a fixed table of people into contact records and appends them to their accounts, each with
 * a link to the inbox it came through. Apart from the table's own columns, nearly everything is
 * computed from the row's position, so the same table gives the same phones, labels and custom
 * attributes on every run, and only the times depend on the given now. The accounts with their
 * inboxes and labels must exist before addContacts runs, because it dereferences the lookups and
 * wraps indexes by the number of labels. Inserting or moving a row changes the generated values of
 * the rows after it.
 */
#include "standin_demo_data.h"
#include "standin_shapes.h"

#include <QJsonArray>
#include <QUuid>

namespace {

using StandinDemoData::day;
using StandinDemoData::hour;

// One row of the table. accountId and inboxId must name an existing account and an inbox in it; an
// empty city or company means the contact has none.
struct DemoContact {
    qint64 accountId;
    qint64 id;
    const char *name;
    const char *city;
    const char *areaCode;
    qint64 inboxId; // the channel the contact came through
    const char *company;
};
const DemoContact contacts[] = {
    {1, 101, "Mariana Oliveira", "São Paulo", "11", 1, ""},
    {1, 102, "João Pedro Santos", "Rio de Janeiro", "21", 1, ""},
    {1, 103, "Luciana Barbosa", "Belo Horizonte", "31", 3, "Barbosa Arquitetura"},
    {1, 104, "Carlos Eduardo Rocha", "Curitiba", "41", 1, "Rocha Logística"},
    {1, 105, "Patrícia Mendes", "Porto Alegre", "51", 4, "Mendes & Filhos"},
    {1, 106, "Ricardo Nogueira", "Salvador", "71", 1, ""},
    {1, 107, "Beatriz Cardoso", "Recife", "81", 3, ""},
    {1, 108, "Thiago Moreira", "Fortaleza", "85", 1, "Moreira Tech"},
    {1, 109, "Aline Teixeira", "Brasília", "61", 1, ""},
    {1, 110, "Felipe Araújo", "Campinas", "19", 2, "Araújo Distribuidora"},
    {1, 111, "Renata Duarte", "Florianópolis", "48", 3, ""},
    {1, 112, "Marcelo Pinto", "Goiânia", "62", 1, ""},
    {1, 113, "Vanessa Freitas", "Manaus", "92", 1, "Freitas Cosméticos"},
    {1, 114, "André Lopes", "Belém", "91", 4, ""},
    {1, 115, "Tatiane Correia", "Natal", "84", 1, ""},
    {1, 116, "Eduardo Batista", "Vitória", "27", 3, "Batista Engenharia"},
    {1, 117, "Simone Cavalcanti", "João Pessoa", "83", 1, ""},
    {1, 118, "Leonardo Farias", "Santos", "13", 1, ""},
    {1, 119, "Priscila Monteiro", "Niterói", "21", 3, ""},
    {1, 120, "Rodrigo Azevedo", "Ribeirão Preto", "16", 1, "Azevedo Agro"},
    {1, 121, "Daniela Castro", "Londrina", "43", 1, ""},
    {1, 122, "Sérgio Ramos", "Sorocaba", "15", 2, "Transportadora Ramos"},
    {1, 123, "Visitante 4821", "", "", 3, ""},
    {1, 124, "Construtora Horizonte", "Campinas", "19", 4, "Construtora Horizonte Ltda"},
    {2, 201, "Gabriela Souza", "São Paulo", "11", 5, ""},
    {2, 202, "Letícia Rezende", "Belo Horizonte", "31", 5, ""},
    {2, 203, "Bianca Moraes", "Rio de Janeiro", "21", 6, ""},
    {2, 204, "Isabela Prado", "Curitiba", "41", 5, ""},
    {2, 205, "Helena Vasconcelos", "Recife", "81", 6, ""},
    {2, 206, "Rafaela Dias", "Salvador", "71", 5, ""},
    {2, 207, "Carolina Queiroz", "Campinas", "19", 7, "Boutique Queiroz"},
    {2, 208, "Márcia Tavares", "Porto Alegre", "51", 5, ""},
    {2, 209, "Paulo Henrique Lima", "Goiânia", "62", 5, ""},
    {2, 210, "Visitante 7310", "", "", 6, ""},
};

// The prefix of the name is the only mark of an anonymous visitor; a named contact must not start
// with it, or it would lose its phone and email.
bool isAnonymous(const DemoContact &contact) {
    return QString::fromUtf8(contact.name).startsWith("Visitante");
}

// "João Pedro Santos" -> "joao.pedro.santos"
QString asciiHandle(const QString &name) {
    QString handle;
    // Form D splits "ã" into "a" and a combining tilde; the tilde is neither a letter nor a digit
    // and falls out below, which leaves the plain letter. Punctuation is dropped as well.
    for (const QChar c : name.normalized(QString::NormalizationForm_D).toLower()) {
        if (c == u' ')
            handle += u'.';
        else if (c.isLetterOrNumber() && c.unicode() < 128)
            handle += c;
    }
    return handle;
}

// Gives an empty string for an unknown inbox, which then matches none of the channel names
// compared in addContacts.
QString channelOf(const StandinAccount &account, qint64 inboxId) {
    for (const QJsonObject &inbox : account.inboxes) {
        if (inbox["id"].toInteger() == inboxId)
            return inbox["channel_type"].toString();
    }
    return {};
}

QJsonObject contactAttributes(qint64 accountId, int index) {
    // Every fourth contact has no custom attributes, so the empty case is present too.
    if (index % 4 == 3)
        return {};
    // The month runs from 01 to 12 and is padded to two digits: index 24 gives 24 % 12 + 1 = 1,
    // written "01".
    if (accountId == 2)
        return {
            {"tamanho", QStringList{"P", "M", "G", "GG"}.at(index % 4)},
            {"aniversario",
             QStringLiteral("1994-%1-12T00:00:00.000Z").arg(index % 12 + 1, 2, 10, QChar(u'0'))}};
    // Index 5 gives "135.456.789-15" (100 + 5 * 7 and 5 % 90 + 10) and the plan "Empresarial" (5 %
    // 3 = 2).
    QJsonObject attributes{
        {"cpf", QStringLiteral("%1.456.789-%2").arg(100 + index * 7).arg(index % 90 + 10)},
        {"plano", QStringList{"Básico", "Profissional", "Empresarial"}.at(index % 3)},
    };
    // Index 8 gives 19 orders, a contract value of 2299.9, a discount of 13 and marketing
    // accepted, while index 4 has it declined. The day below is index % 28 + 1, so it exists in
    // every month.
    if (index % 4 == 0) { // every display type at once, for the custom fields form
        attributes["pedidos_realizados"] = 3 + index * 2;
        attributes["valor_contrato"] = 1499.9 + index * 100;
        attributes["desconto"] = 5 + index % 20;
        attributes["site"] = QStringLiteral("https://cliente%1.exemplo.test").arg(index);
        attributes["cliente_desde"] =
            QStringLiteral("2021-03-%1T00:00:00.000Z").arg(index % 28 + 1, 2, 10, QChar(u'0'));
        attributes["aceita_marketing"] = index % 8 == 0;
    }
    return attributes;
}

// Even indexes get one label and multiples of three another, so a contact has none, one or two.
// With four labels, index 6 gets titles 2 and 0, and index 5 gets none. The account needs at least
// one label, since the positions are taken modulo their number.
QStringList contactLabels(const StandinAccount &account, int index) {
    QStringList titles;
    for (const QJsonObject &label : account.labels)
        titles.append(label["title"].toString());
    QStringList chosen;
    if (index % 2 == 0)
        chosen.append(titles.at(index % titles.size()));
    // With one or two labels in the account both formulas land on the same title, and the contains
    // check keeps it from being added twice.
    if (index % 3 == 0 && !chosen.contains(titles.at((index + 2) % titles.size())))
        chosen.append(titles.at((index + 2) % titles.size()));
    return chosen;
}

} // namespace

namespace StandinDemoData {

void addContacts(StandinData &data, qint64 now) {
    // Counts through the whole table and doesn't restart per account: the first contact of account
    // 2 has index 24.
    int index = 0;
    for (const DemoContact &demo : contacts) {
        StandinAccount &account = *data.account(demo.accountId);
        const QString channel = channelOf(account, demo.inboxId);
        const bool anonymous = isAnonymous(demo);
        const QString handle = asciiHandle(QString::fromUtf8(demo.name));
        // Country code, area code, a 9 and eight digits. Index 1 with area code 21 gives
        // "+5521987651379"; the step of 1379 keeps the numbers distinct.
        const QString phone = QStringLiteral("+55") + QLatin1String(demo.areaCode) + u'9' +
                              QString::number(87650000 + index * 1379);
        // Contacts from an email inbox have no phone, and of those from WhatsApp only the even
        // indexes have an email, so records with one of the two missing occur as well.
        const bool hasPhone = !anonymous && channel != "Channel::Email";
        const bool hasEmail = !anonymous && (channel != "Channel::Whatsapp" || index % 2 == 0);
        const QJsonValue email = hasEmail ? QJsonValue(handle + "@exemplo.test") : QJsonValue();

        // The form of the id depends on the channel: the phone without its plus sign for WhatsApp,
        // the address for email, a text with the contact's id for the API. Otherwise it is a
        // name-based UUID of the handle, which comes out the same on every run, unlike a random
        // one.
        QString sourceId;
        if (channel == "Channel::Whatsapp")
            sourceId = phone.mid(1);
        else if (channel == "Channel::Email")
            sourceId = email.toString();
        else if (channel == "Channel::Api")
            sourceId = QStringLiteral("api-%1").arg(demo.id);
        else
            sourceId = QUuid::createUuidV5(QUuid(), handle).toString(QUuid::WithoutBraces);
        // The link holds a copy of the inbox object, so later changes to the inbox don't show up
        // here.
        const QJsonArray contactInboxes{QJsonObject{
            {"source_id", sourceId},
            {"inbox", *account.inbox(demo.inboxId)},
        }};

        QJsonObject additional;
        if (*demo.city) {
            additional["city"] = demo.city;
            additional["country"] = "Brasil";
            additional["country_code"] = "BR";
        }
        if (*demo.company)
            additional["company_name"] = demo.company;

        // Missing values such as email and phone_number are stored as null, so their keys are
        // present in every contact. Every seventh contact is online.
        account.contacts.append(QJsonObject{
            {"id", demo.id},
            {"name", demo.name},
            {"email", email},
            {"phone_number", hasPhone ? QJsonValue(phone) : QJsonValue()},
            {"identifier", channel == "Channel::Api"
                               ? QJsonValue(QStringLiteral("crm-%1").arg(demo.id))
                               : QJsonValue()},
            {"thumbnail", ""},
            {"availability_status", index % 7 == 0 ? "online" : "offline"},
            {"additional_attributes", additional},
            {"custom_attributes", contactAttributes(demo.accountId, index)},
            {"blocked", false},
            {"last_activity_at", now - (40 + index) * day}, // moved up by its conversations
            {"created_at", now - (30 + index * 7) * day},
            {"contact_inboxes", contactInboxes},
        });
        const QStringList labels = contactLabels(account, index);
        // Contacts without labels get no entry in the hash, so readers must cope with a missing
        // key.
        if (!labels.isEmpty())
            account.contactLabels.insert(demo.id, labels);
        ++index;
    }
}

} // namespace StandinDemoData

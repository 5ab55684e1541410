/*
 * Asks the server for the search text after a pause in typing and lists what it finds in sections.
 * setQuery() and searchAgain() restart the pause timer, whose timeout starts run(); that awaits
 * the answer and hands it to showResults(). Each run takes a ticket from m_loads, and starting
 * another load makes older tickets stale, so a late answer or error is dropped. The rows carry
 * their kind and ids as item data, which choose() reads to decide which signal to emit.
 */
#include "server_search_panel.h"

#include "models/json_values.h"
#include "models/mention_text.h"
#include "models/text_match.h"
#include "services/api_errors.h"
#include "services/chatwoot_api.h"
#include "theme.h"
#include "widgets/whatsapp_text.h"

#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QVBoxLayout>

namespace {

// Counts from 1 so that 0, which an item without this data reads as, is none of the kinds.
enum Kind { Conversation = 1, Message, Contact };
constexpr int kindRole = Qt::UserRole;
constexpr int idRole = Qt::UserRole + 1;
constexpr int messageRole = Qt::UserRole + 2;
constexpr int snippetLength = 90;

// A missing or unreadable id becomes 0, which choose() treats as nothing to open.
qint64 idOf(const QJsonObject &object, const char *key = "id") {
    return JsonValues::integer(object.value(QLatin1String(key))).value_or(0);
}

QString nameOf(const QJsonObject &person) {
    const QString name = JsonValues::text(person.value(QLatin1String("name"))).trimmed();
    return name.isEmpty() ? ServerSearchPanel::tr("Sem nome") : name;
}

// The contact of a whole conversation ("meta"."sender") or of the search's short form.
QJsonObject contactOf(const QJsonObject &conversation) {
    const QJsonObject sender = conversation.value(QLatin1String("meta"))
                                   .toObject()
                                   .value(QLatin1String("sender"))
                                   .toObject();
    return sender.isEmpty() ? conversation.value(QLatin1String("contact")).toObject() : sender;
}

// The part of a message around the first place the text occurs, on one line.
QString snippetOf(const QString &content, const QString &text) {
    // Joins the lines and runs of spaces first, so that the positions found below fit the text
    // that is cut.
    const QString line = content.simplified();
    const QList<std::pair<int, int>> found = TextMatch::occurrences(line, text);
    const int at = found.isEmpty() ? 0 : found.constFirst().first;
    // Leaves up to a third of the snippet, 30 characters, before the match for context. In a line
    // of 200 characters with the match at 100, the cut runs from 70 up to 160 and gets an ellipsis
    // at both ends; with the match at 10 it starts at 0 and gets one only at the end.
    const int from = qMax(0, at - snippetLength / 3);
    QString snippet = line.mid(from, snippetLength);
    if (from > 0)
        snippet.prepend(QStringLiteral("…"));
    if (from + snippetLength < line.size())
        snippet.append(QStringLiteral("…"));
    return snippet;
}

} // namespace

ServerSearchPanel::ServerSearchPanel(std::function<ChatwootApi *()> api, QWidget *parent)
    : QWidget(parent)
    , m_api(std::move(api))
    , m_status(new QLabel(this))
    , m_list(new QListWidget(this)) {
    setObjectName(QStringLiteral("serverSearch"));
    m_status->setWordWrap(true);
    m_status->setContentsMargins(0, 8, 0, 4);
    m_list->setAccessibleName(tr("Resultados da busca no servidor"));
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setWordWrap(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 0, 4, 0);
    layout->setSpacing(0);
    layout->addWidget(m_status);
    layout->addWidget(m_list, 1);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setResizeMode(QListView::Adjust);
    m_list->setStyleSheet(QStringLiteral("QListWidget { border: none; }"
                                         "QListWidget::item { padding: 5px 0; }"));
    m_status->setStyleSheet(
        QStringLiteral("color: %1; border-top: 1px solid %2;")
            .arg(Theme::css(Theme::mutedGrey), Theme::css(Theme::borderLavender)));
    m_pause.setSingleShot(true);
    m_pause.setInterval(pause);
    // Reads m_query when the pause ends, so the search uses the latest text and not the one that
    // started the timer.
    connect(&m_pause, &QTimer::timeout, this, [this] { run(m_query); });
    connect(m_list, &QListWidget::itemActivated, this, &ServerSearchPanel::choose);
    connect(m_list, &QListWidget::itemClicked, this, &ServerSearchPanel::choose);
    hide();
}

void ServerSearchPanel::setQuery(const QString &text) {
    const QString query = text.trimmed();
    // Compares trimmed text, so a space typed at the end neither restarts the pause nor asks the
    // server again.
    if (query == m_query)
        return;
    m_query = query;
    // Stopped before the empty case returns, or a pending timeout would still start a search after
    // the field was cleared.
    m_pause.stop();
    if (query.isEmpty()) {
        // An answer still on its way is for a search that ended.
        m_loads.start();
        m_shown.clear();
        m_list->clear();
        hide();
        return;
    }
    m_status->setText(tr("Buscando no servidor…"));
    setVisible(true);
    m_pause.start();
}

// setQuery() ignores a text equal to the current one, so asking again needs its own way in.
// Starting a load here makes the ticket of a search under way stale at once, without waiting for
// the pause to end.
void ServerSearchPanel::searchAgain() {
    if (m_query.isEmpty())
        return;
    m_loads.start();
    m_shown.clear();
    m_list->clear();
    m_status->setText(tr("Buscando no servidor…"));
    m_pause.start();
}

// Takes the text by value because the coroutine still needs it after the await, when m_query may
// already hold something else.
QCoro::Task<> ServerSearchPanel::run(QString text) {
    QPointer<ServerSearchPanel> self(this);
    const quint64 ticket = m_loads.start();
    // Fetched for each search rather than kept, and null when there is no client to ask.
    ChatwootApi *api = m_api ? m_api() : nullptr;
    if (!api)
        co_return;
    try {
        auto searching = api->search(text);
        const SearchResults found = co_await searching;
        // The panel may have been destroyed during the await, so self is tested before the member
        // m_loads is touched.
        if (!self || !m_loads.isCurrent(ticket))
            co_return;
        showResults(text, found);
    } catch (const RequestCancelled &) {
    } catch (const std::exception &error) {
        // A failure of an outdated search must not replace the status or rows of a newer one. A
        // cancelled request is passed over silently above.
        if (!self || !m_loads.isCurrent(ticket))
            co_return;
        // A failure counts as the answer to this text, so shownQuery() names it and answered()
        // follows, just as after a success.
        m_shown = text;
        m_list->clear();
        m_status->setText(
            tr("Não foi possível buscar no servidor: %1").arg(QString::fromUtf8(error.what())));
        emit answered();
    }
}

void ServerSearchPanel::showResults(const QString &text, const SearchResults &found) {
    m_shown = text;
    m_list->clear();
    const bool none =
        found.conversations.isEmpty() && found.messages.isEmpty() && found.contacts.isEmpty();
    // The status line doubles as the heading of the results when at least one of the three lists
    // has something.
    m_status->setText(none ? tr("Nada encontrado no servidor para “%1”.").arg(text)
                           : tr("No servidor"));
    if (!found.conversations.isEmpty()) {
        addSection(tr("Conversas"));
        for (const QJsonObject &conversation : found.conversations) {
            const qint64 id = idOf(conversation);
            addRow(nameOf(contactOf(conversation)) + QStringLiteral("  ·  #") + QString::number(id),
                   Conversation, id);
        }
    }
    if (!found.messages.isEmpty()) {
        addSection(tr("Mensagens"));
        for (const QJsonObject &message : found.messages) {
            const qint64 conversationId = idOf(message, "conversation_id");
            // Mentions and formatting are turned into plain text before the snippet is cut, so its
            // length and the match position count readable characters.
            const QString content = WhatsAppText::plain(
                MentionText::readable(JsonValues::text(message.value(QLatin1String("content")))));
            // The row holds the conversation's id as its main id and the message's own as the
            // extra one, since choosing a message opens its conversation at that message.
            addRow(nameOf(message.value(QLatin1String("sender")).toObject()) +
                       QStringLiteral("  ·  #") + QString::number(conversationId) + u'\n' +
                       snippetOf(content, text),
                   Message, conversationId, idOf(message));
        }
    }
    if (!found.contacts.isEmpty()) {
        addSection(tr("Contatos"));
        for (const QJsonObject &contact : found.contacts) {
            QString detail = JsonValues::text(contact.value(QLatin1String("phone_number")));
            // The email stands in when the contact has no phone; with neither, the row is the name
            // alone.
            if (detail.isEmpty())
                detail = JsonValues::text(contact.value(QLatin1String("email")));
            addRow(detail.isEmpty() ? nameOf(contact)
                                    : nameOf(contact) + QStringLiteral("  ·  ") + detail,
                   Contact, idOf(contact));
        }
    }
    emit answered();
}

void ServerSearchPanel::addSection(const QString &title) {
    auto *item = new QListWidgetItem(title, m_list);
    // Without flags the heading can be neither selected nor activated from the keyboard.
    item->setFlags(Qt::NoItemFlags);
    QFont font = m_list->font();
    font.setBold(true);
    item->setFont(font);
}

void ServerSearchPanel::addRow(const QString &text, int kind, qint64 id, qint64 messageId) {
    auto *item = new QListWidgetItem(text, m_list);
    item->setData(kindRole, kind);
    item->setData(idRole, id);
    item->setData(messageRole, messageId);
}

void ServerSearchPanel::choose(QListWidgetItem *item) {
    const qint64 id = item->data(idRole).toLongLong();
    // Headings carry no id and read as 0, so a click on one ends here.
    if (id <= 0)
        return;
    if (item->data(kindRole).toInt() == Contact)
        emit contactChosen(id);
    else
        emit conversationChosen(id, item->data(messageRole).toLongLong());
}

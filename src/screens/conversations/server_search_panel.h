#pragma once

#include "services/search_results.h"
#include "ui/newest_load.h"

#include <QCoroTask>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <functional>

class ChatwootApi;
class QLabel;
class QListWidget;
class QListWidgetItem;

// Under the conversation list while the agent searches: what the server finds for the text,
// asked once typing pauses, in sections (conversations, messages, contacts). The list above
// keeps narrowing what is loaded at every key; this finds what is not. Only the newest text's
// answer is shown, and a failed search says so here.
class ServerSearchPanel : public QWidget {
    Q_OBJECT
public:
    // `api` gives the account's client at the time of each search (it changes with the
    // account).
    explicit ServerSearchPanel(std::function<ChatwootApi *()> api, QWidget *parent = nullptr);

    // How long typing pauses before the server is asked.
    static constexpr std::chrono::milliseconds pause{350};

    // The search text as typed; empty ends the search and hides the panel.
    void setQuery(const QString &text);
    // The same text asked again (of another account): what is shown and on its way is dropped.
    void searchAgain();
    QLabel *statusLine() const { return m_status; }
    QListWidget *results() const { return m_list; }
    // The text of the search whose answer is on show; empty while none is.
    const QString &shownQuery() const { return m_shown; }

signals:
    // A conversation chosen, or a message in it (messageId > 0).
    void conversationChosen(qint64 conversationId, qint64 messageId);
    void contactChosen(qint64 contactId);
    // A search's answer (or failure) is on show.
    void answered();

private:
    QCoro::Task<> run(QString text);
    void showResults(const QString &text, const SearchResults &found);
    void addSection(const QString &title);
    void addRow(const QString &text, int kind, qint64 id, qint64 messageId = 0);
    void choose(QListWidgetItem *item);

    std::function<ChatwootApi *()> m_api;
    QLabel *m_status;
    QListWidget *m_list;
    QTimer m_pause;
    QString m_query;
    QString m_shown;
    NewestLoad m_loads;
};

#pragma once

#include "models/server_config.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <optional>

class ChatwootApi;
class ChatwootCable;
class ContactLabelBar;
class ContactListModel;
class QLabel;
class QLineEdit;
class QListView;
class QStackedWidget;
class PageLoader;
class QTimer;
class Spinner;

// The contacts of the current account: a search by name or phone (sent 400 ms after the last
// keystroke), a filter by one label, and the list, whose next page loads as the agent scrolls
// near its end; a row opens the contact's screen, and the list reloads with the same filter
// when that screen closes. A newer load supersedes one still in flight (a next page too), so
// the list always ends on the latest filter.
class ContactsScreen : public QWidget {
    Q_OBJECT
public:
    // `api` and `cable` belong to the opener, which outlives the screen.
    ContactsScreen(ChatwootApi *api, const ServerConfig &server, qint64 accountId,
                   ChatwootCable *cable, bool canDelete, QWidget *parent = nullptr);
    ~ContactsScreen() override;

    static constexpr int searchDelayMs = 400;

    QLineEdit *searchField() const { return m_search; }
    ContactLabelBar *labelBar() const { return m_labelBar; }
    ContactListModel *model() const { return m_model; }
    PageLoader *pager() const { return m_pager; }
    QListView *view() const { return m_view; }
    bool isLoading() const { return _loading; }
    std::optional<QString> selectedLabel() const { return _selectedLabel; }
    // The page on show: the spinner, the empty text or the list.
    QWidget *currentPage() const;

    QCoro::Task<> _openContact(QJsonObject contact);

signals:
    // A load ended and its result is on show (or the previous list stays after a failure).
    void loadFinished();
    // The labels request ended; the chip row shows what it brought.
    void labelsFinished();

private:
    QCoro::Task<> _load(QString query);
    QCoro::Task<> _loadLabels();
    void _onSearch(const QString &text);
    void onLabelChosen(const std::optional<QString> &label);
    void render();

    QPointer<ChatwootApi> m_api;
    // Its own loads go through this client, aborted when the screen closes.
    QPointer<ChatwootApi> m_reads;
    ServerConfig m_server;
    qint64 m_accountId;
    QPointer<ChatwootCable> m_cable;
    bool m_canDelete;

    QLineEdit *m_search;
    ContactLabelBar *m_labelBar;
    QStackedWidget *m_pages;
    Spinner *m_spinner;
    QLabel *m_empty;
    QListView *m_view;
    ContactListModel *m_model;
    PageLoader *m_pager;
    QTimer *m_searchTimer;

    QString _pendingSearch;
    std::optional<QString> _selectedLabel;
    bool _loading = true;
    bool _opening = false;
};

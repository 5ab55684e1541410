#pragma once

#include "theme.h"
#include "ui/newest_load.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class AdminPages;
class AppBar;
class ChatwootApi;
class FloatingButton;
class Navigator;
class QLabel;
class QVBoxLayout;

// What one load of an administration screen brings: the objects it lists and, for the
// screens with a member checklist, the account's agents.
struct AdminListing {
    QList<QJsonObject> items;
    QList<QJsonObject> agents;
};

// What every administration screen stands on: a title bar with the back action; a body that
// shows a spinner while loading, then a muted text when the list is empty, else one row per
// object in the server's order, separated by thin dividers; an optional floating button; and
// the steps every change goes through (confirmation, toast, reload).
class AdminListScreen : public QWidget {
    Q_OBJECT
public:
    enum class Reloads {
        WithSpinner, // every load shows the spinner until it ends
        InPlace,     // only the first one does; later ones replace the rows when they arrive
    };

    AppBar *appBar() const { return m_bar; }
    // The spinner, the empty text or the list, whichever is on show.
    AdminPages *pages() const { return m_pages; }
    FloatingButton *floatingButton() const { return m_floating; }
    bool isLoading() const { return m_loading; }
    // A member checklist is open, or its save not yet settled.
    bool isEditingMembers() const { return m_editingMembers; }
    // The rows on show, top to bottom.
    const QList<QWidget *> &rows() const { return m_rows; }
    // The objects listed and the agents, as last loaded.
    const QList<QJsonObject> &items() const { return m_listing.items; }
    const QList<QJsonObject> &agents() const { return m_listing.agents; }

    // Fetches the list again. A failure leaves the rows as they were, without a message.
    QCoro::Task<> _load();
    // A toast at the bottom of the window, green unless told otherwise.
    void _toast(const QString &text, const QColor &c = Theme::success);

signals:
    // A load ended, well or not.
    void loadFinished();

protected:
    // An empty `emptyText` shows an empty list as an empty body. `api` belongs to the opener.
    AdminListScreen(const QString &title, const QString &emptyText, ChatwootApi *api,
                    Reloads reloads, QWidget *parent);

    // Starts the requests of one load and gives what they bring; throws when one fails. It
    // must not touch the screen after its first wait: the screen may be gone by then.
    virtual QCoro::Task<AdminListing> fetch(ChatwootApi *api) = 0;
    // The row of one listed object.
    virtual QWidget *rowFor(const QJsonObject &item) = 0;
    // After a load that succeeded, once the rows are on show.
    virtual void loaded() {}
    // The client, or null once its opener has dropped it.
    ChatwootApi *api() const { return m_api; }

    FloatingButton *addFloatingButton(const QString &iconName, const QString &label);
    void setLoading(bool loading);
    Navigator *navigator() const;

    // The confirmation before a deletion: true only for the red confirming button.
    QCoro::Task<bool> confirmDeletion(QString title, QString text, QString confirmLabel);
    // Waits for a change already started; then the green toast and a reload, or a red toast
    // with `failureText` (the error's own text when that is empty) and the list as it was.
    QCoro::Task<> settleChange(QCoro::Task<> change, QString successText, QString failureText);
    // Sends the ticked agent ids of a member checklist.
    using MemberSaver = std::function<QCoro::Task<>(ChatwootApi *api, QList<qint64> agentIds)>;
    // Fetches the current members of the object whose checklist opens.
    using MemberFetcher = std::function<QCoro::Task<QList<QJsonObject>>(ChatwootApi *api)>;
    // The member checklist of one object over the loaded agents: its current members ticked;
    // when saved, the ticked ids in the order they were ticked go out through `save`, then the
    // toasts and reload of settleChange(). One at a time: a press while one runs (a double
    // click) is ignored, so no second, stale checklist can undo the first one's save.
    QCoro::Task<> editMembers(MemberFetcher fetchMembers, QString title, MemberSaver save,
                              QString successText, QString failureText);

private:
    // Gives the ticked ids, or nothing when the sheet was closed without saving or the members
    // could not be fetched.
    QCoro::Task<std::optional<QList<qint64>>>
    chooseMembers(QCoro::Task<QList<QJsonObject>> currentMembers, QString title);
    // Replaces the rows; the old ones go once control is back in the event loop, as one of
    // them may still be handling the press that led here.
    void setRows(const QList<QWidget *> &rows);
    void render();

    QPointer<ChatwootApi> m_api;
    // Its own loads go through this client, aborted when the screen closes.
    QPointer<ChatwootApi> m_reads;
    NewestLoad m_loads;
    AdminListing m_listing;
    Reloads m_reloads;

    AppBar *m_bar;
    AdminPages *m_pages;
    QVBoxLayout *m_rowLayout;
    FloatingButton *m_floating = nullptr;
    QList<QWidget *> m_rows;
    bool m_loading = true;
    bool m_editingMembers = false;
};

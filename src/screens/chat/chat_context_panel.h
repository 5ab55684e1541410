#pragma once

#include "services/cable_event.h"

#include <QCoroTask>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>

class Avatar;
class ChatwootApi;
class LabelPalette;
class QLabel;
class QPushButton;
class QToolButton;
class QVBoxLayout;

// Beside a chat in a wide window: the customer (name, phone, e-mail, labels, fields), the
// conversation (status with one-click resolve or reopen, assignee, team, labels, priority,
// fields, each with its change button) and the customer's other conversations. It changes
// nothing itself: each button asks for the chat's own action, and live events of the
// conversation and the contact show at once.
class ChatContextPanel : public QWidget {
    Q_OBJECT
public:
    // The chat is at least this wide when the panel shows beside its timeline.
    static constexpr int minChatWidth = 1000;

    ChatContextPanel(ChatwootApi *api, qint64 conversationId, qint64 contactId,
                     QWidget *parent = nullptr);

    // The action behind a button, by the chat menu's value ("transfer", "labels", …, and
    // "resolve" or "reopen"); the conversation is read again once it ends.
    void setActions(std::function<QCoro::Task<>(QString)> act) { m_act = std::move(act); }
    // Shows when `chat` is wide enough and the agent wants it; `toggle` shows or hides it, and
    // the choice is kept for every chat.
    void attach(QWidget *chat, QToolButton *toggle);

    // Reads the contact, the conversation and the contact's conversations.
    QCoro::Task<> load();
    // A live event of the account.
    void takeEvent(const CableEvent &event);

    const QJsonObject &conversation() const { return m_conversation; }
    const QJsonObject &contact() const { return m_contact; }
    QPushButton *statusButton() const { return m_statusButton; }
    QLabel *statusLine() const { return m_status; }
    QLabel *assigneeLine() const { return m_assignee; }
    QPushButton *assigneeButton() const { return m_assigneeButton; }
    // One button for each other conversation of the contact, newest first.
    QList<QPushButton *> previousButtons() const;

signals:
    void conversationChosen(qint64 conversationId);
    // A reading ended, well or not.
    void loaded();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QCoro::Task<> run(QString value, QWidget *button);
    QCoro::Task<> readConversation();
    void showContact();
    void showConversation();
    void showPrevious(const QList<QJsonObject> &conversations);
    void fillLabels(QWidget *box, const QStringList &titles);
    void fillFields(QVBoxLayout *layout, const QJsonObject &fields,
                    const QHash<QString, QString> &names);
    void updateShown();
    void build();
    QCoro::Task<> readWanted();

    QPointer<ChatwootApi> m_api;
    qint64 m_conversationId;
    qint64 m_contactId;
    QPointer<LabelPalette> m_palette;
    std::function<QCoro::Task<>(QString)> m_act;
    QPointer<QWidget> m_chat;
    QPointer<QToolButton> m_toggle;
    bool m_wanted = true;
    bool m_read = false;
    bool m_built = false;

    QJsonObject m_contact;
    QStringList m_contactLabels;
    // Field names by key, as the account defines them.
    QHash<QString, QString> m_contactFieldNames;
    QHash<QString, QString> m_conversationFieldNames;
    QJsonObject m_conversation;

    // Built when the panel first shows.
    Avatar *m_avatar = nullptr;
    QLabel *m_name = nullptr;
    QLabel *m_phone = nullptr;
    QLabel *m_email = nullptr;
    QWidget *m_contactLabelBox = nullptr;
    QVBoxLayout *m_contactFields = nullptr;
    QLabel *m_status = nullptr;
    QPushButton *m_statusButton = nullptr;
    QLabel *m_assignee = nullptr;
    QPushButton *m_assigneeButton = nullptr;
    QLabel *m_team = nullptr;
    QWidget *m_labelBox = nullptr;
    QLabel *m_priority = nullptr;
    QVBoxLayout *m_conversationFields = nullptr;
    QVBoxLayout *m_previous = nullptr;
};

#pragma once

#include "models/custom_field_def.h"
#include "models/server_config.h"
#include "services/contactable_inbox.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <optional>

class ChatwootApi;
class ChatwootCable;
class Avatar;
class CustomFieldsForm;
class FormColumn;
class FormLoadPages;
class PrimaryButton;
class QLineEdit;
class QPushButton;
class QToolButton;
class ToggleChip;

// One contact: its name, phone and e-mail, its labels and custom attributes, saved together;
// deleting it; and, when opened with a server, starting a new conversation with it in an inbox
// the agent picks, which replaces this screen with the chat. Closes with "deleted" after a
// deletion and with no value after a save.
class ContactScreen : public QWidget {
    Q_OBJECT
public:
    // Opened from a chat there is no server, account or cable: the screen then offers no new
    // conversation. `api` and `cable` belong to the opener, which outlives the screen.
    ContactScreen(ChatwootApi *api, qint64 contactId, std::optional<ServerConfig> server,
                  std::optional<qint64> accountId, ChatwootCable *cable, bool canDelete,
                  QWidget *parent = nullptr);
    ~ContactScreen() override;

    static inline const QString deletedResult = QStringLiteral("deleted");

    FormLoadPages *pages() const { return m_pages; }
    bool isLoading() const { return _loading; }
    bool isSaving() const { return _saving; }
    QToolButton *deleteButton() const { return m_deleteButton; }
    // The pieces of the loaded form; null before a load succeeded.
    QLineEdit *nameField() const { return m_name; }
    QLineEdit *phoneField() const { return m_phone; }
    QLineEdit *emailField() const { return m_email; }
    Avatar *avatar() const { return m_avatar; }
    QPushButton *startButton() const { return m_startButton; }
    QList<ToggleChip *> labelChips() const { return m_chips; }
    CustomFieldsForm *fieldsForm() const { return m_fieldsForm; }
    PrimaryButton *saveButton() const { return m_saveButton; }
    QStringList contactLabels() const { return _contactLabels; }
    QJsonObject customAttributes() const { return _customAttributes; }

    QCoro::Task<> _save();
    QCoro::Task<> _startConversation();
    QCoro::Task<> _create(ContactableInbox reachable);
    QCoro::Task<> _delete();

signals:
    // A load ended, well or not.
    void loadFinished();

private:
    QCoro::Task<> _load();
    QWidget *buildForm();
    QLineEdit *_field(const QString &label, const QString &text, const QString &icon,
                      FormColumn *form);
    void toggleLabel(const QString &title, bool chosen);
    void closeWith(const QVariant &result);

    QPointer<ChatwootApi> m_api;
    // Its own loads go through this client, aborted when the screen closes.
    QPointer<ChatwootApi> m_reads;
    qint64 m_contactId;
    std::optional<ServerConfig> m_server;
    std::optional<qint64> m_accountId;
    QPointer<ChatwootCable> m_cable;
    bool m_canDelete;

    FormLoadPages *m_pages;
    QToolButton *m_deleteButton = nullptr;
    QLineEdit *m_name = nullptr;
    QLineEdit *m_phone = nullptr;
    QLineEdit *m_email = nullptr;
    Avatar *m_avatar = nullptr;
    QPushButton *m_startButton = nullptr;
    QList<ToggleChip *> m_chips;
    CustomFieldsForm *m_fieldsForm = nullptr;
    PrimaryButton *m_saveButton = nullptr;

    QJsonObject _contact;
    QString _thumbnail;
    QList<CustomFieldDef> _definitions;
    QJsonObject _customAttributes;
    QStringList _accountLabels;
    QStringList _contactLabels; // a set in the order the titles were added
    QStringList m_storedLabels;
    bool _loading = true;
    bool _saving = false;
    bool _listingInboxes = false;
};

#pragma once

#include "models/custom_field_def.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QWidget>

class ChatwootApi;
class CustomFieldsForm;
class FormLoadPages;
class PrimaryButton;

// The custom attributes of one conversation, edited with the account's conversation
// attribute definitions and saved as a whole; closes after a save.
class ConversationFieldsScreen : public QWidget {
    Q_OBJECT
public:
    // `api` belongs to the opener, which outlives the screen.
    ConversationFieldsScreen(ChatwootApi *api, qint64 conversationId, QWidget *parent = nullptr);
    ~ConversationFieldsScreen() override;

    FormLoadPages *pages() const { return m_pages; }
    bool isLoading() const { return _loading; }
    // The pieces of the loaded form; null before a load succeeded.
    CustomFieldsForm *fieldsForm() const { return m_fieldsForm; }
    PrimaryButton *saveButton() const { return m_saveButton; }
    QJsonObject customAttributes() const { return _customAttributes; }

    QCoro::Task<> _save();

signals:
    // A load ended, well or not.
    void loadFinished();

private:
    QCoro::Task<> _load();
    QWidget *buildForm();

    QPointer<ChatwootApi> m_api;
    // Its own loads go through this client, aborted when the screen closes.
    QPointer<ChatwootApi> m_reads;
    qint64 m_conversationId;
    FormLoadPages *m_pages;
    CustomFieldsForm *m_fieldsForm = nullptr;
    PrimaryButton *m_saveButton = nullptr;

    QList<CustomFieldDef> _definitions;
    QJsonObject _customAttributes;
    // Every attribute the conversation had, those of no definition (set by bots, the API or a
    // deleted definition) included: the server replaces the whole set on saving.
    QJsonObject m_storedAttributes;
    bool _loading = true;
    bool _saving = false;
};

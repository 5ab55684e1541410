#pragma once

#include "models/server_config.h"
#include "services/profile_result.h"

#include <QCoroTask>
#include <QWidget>

#include <optional>

class ErrorBox;
class PrimaryButton;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

// Registers a Chatwoot server: the agent types its address and a personal access token, the
// screen checks them against the server's profile, shows who the agent is and which accounts
// were found, and on request stores a new server record. It closes with true after a save and
// with no value when the agent goes back.
class AddServerScreen : public QWidget {
    Q_OBJECT
public:
    explicit AddServerScreen(QWidget *parent = nullptr);
    // The same form for a registered server whose token the server no longer accepts: the
    // address is fixed, the new token must be the same agent's, and a save updates the record
    // in place (same id, so drafts and the remembered account stay with it).
    static AddServerScreen *forNewToken(const ServerConfig &server);

    static inline const QString defaultAddress = QStringLiteral("https://app.chatwoot.com");

private:
    QWidget *buildForm();
    void render();
    QCoro::Task<> _validate();
    QCoro::Task<> _save();
    void fieldsEdited();

    QLineEdit *m_address;
    QLineEdit *m_token;
    PrimaryButton *m_validateButton;
    ErrorBox *m_errorBox;
    // Offers the https address when the server answers only there.
    QPushButton *m_useSuggested;
    QVBoxLayout *m_profileSlot;
    PrimaryButton *m_saveButton;

    // The address and token the held profile was validated with: a save stores these, and
    // an edit of either field drops the profile.
    QString m_validatedAddress;
    QString m_validatedToken;
    // Counts edits of the fields, so a validation that an edit overtook drops its answer.
    int m_fieldsVersion = 0;
    bool m_busy = false;
    bool m_saving = false;
    std::optional<QString> m_error;
    std::optional<QString> m_suggestedAddress;
    std::optional<ProfileResult> m_profile;
    std::optional<ServerConfig> m_replacing;
};

#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

// Base of every failure the app reports to the agent. The message is the text form shown on
// screen as it is, so it must never carry a secret (the API token in particular).
class AppError : public std::exception {
public:
    explicit AppError(QString message)
        : m_message(std::move(message))
        , m_utf8(m_message.toUtf8()) {}

    const QString &message() const noexcept { return m_message; }
    const char *what() const noexcept override { return m_utf8.constData(); }

    // What the agent is told of any failure: the message of one of the app's own, or else the
    // library's text.
    static QString textOf(const std::exception &error) {
        if (const auto *known = dynamic_cast<const AppError *>(&error))
            return known->message();
        return QString::fromUtf8(error.what());
    }

private:
    QString m_message;
    QByteArray m_utf8;
};

// A value that does not have the JSON shape or type we need (a stored record or a server reply).
class FormatError : public AppError {
public:
    using AppError::AppError;
};

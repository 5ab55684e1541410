#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>

#include <optional>

// Listens to one fprintd reader's VerifyStatus signal and keeps the first final result, so
// that a result sent before anyone waits for it is not lost.
class FprintdVerifyWatch : public QObject {
    Q_OBJECT

public:
    // The D-Bus interface of an fprintd reader.
    static inline const QString deviceInterface = QStringLiteral("net.reactivated.Fprint.Device");

    FprintdVerifyWatch(QDBusConnection bus, QString service, QString devicePath,
                       QObject *parent = nullptr);
    ~FprintdVerifyWatch() override;

    // Whether the signal could be subscribed to at all.
    bool isListening() const { return m_listening; }
    // The final result ("verify-match", "verify-no-match"...), once the reader sent one.
    const std::optional<QString> &result() const { return m_result; }

signals:
    void finished();

private slots:
    void onVerifyStatus(const QString &result, bool done);

private:
    QDBusConnection m_bus;
    QString m_service;
    QString m_devicePath;
    bool m_listening = false;
    std::optional<QString> m_result;
};

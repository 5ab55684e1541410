#pragma once

#include "platform/notifier.h"
#include "windows_notifier_tray.h"

#include <QPointer>

#include <optional>

// Desktop notifications on Windows as balloons of the shell's tray icon. The icon shows one
// balloon at a time, so a newer message takes the place of the older one whatever its
// conversation, and a click opens the conversation of the balloon last shown.
class WindowsNotifier : public Notifier {
    Q_OBJECT

public:
    // The shell owns the tray. Without one (not created yet, or gone), every call but closeAll
    // fails with NotifierError.
    explicit WindowsNotifier(WindowsNotifierTray *tray, QObject *parent = nullptr);

    QCoro::Task<> setUp() override;
    QCoro::Task<> show(QString title, QString body, qint64 conversationId) override;
    QCoro::Task<> closeAll() override;

private:
    WindowsNotifierTray &availableTray() const;

    QPointer<WindowsNotifierTray> m_tray;
    std::optional<qint64> m_shownConversation;
};

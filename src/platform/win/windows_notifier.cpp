/*
 * Passes notifications to the shell's tray and remembers the conversation of the last balloon,
 * which a click then reports through activated.
 */
#include "windows_notifier.h"

#include "platform/notifier_error.h"

WindowsNotifier::WindowsNotifier(WindowsNotifierTray *tray, QObject *parent)
    : Notifier(parent)
    , m_tray(tray) {
    if (m_tray) {
        connect(m_tray, &WindowsNotifierTray::balloonClicked, this, [this] {
            if (m_shownConversation)
                emit activated(*m_shownConversation);
        });
    }
}

QCoro::Task<> WindowsNotifier::setUp() {
    availableTray();
    co_return;
}

QCoro::Task<> WindowsNotifier::show(QString title, QString body, qint64 conversationId) {
    availableTray().showBalloon(title, body);
    // Set only after the balloon call, so an unavailable tray throws first and leaves the earlier
    // conversation in place.
    m_shownConversation = conversationId;
    co_return;
}

QCoro::Task<> WindowsNotifier::closeAll() {
    if (m_tray && m_shownConversation)
        m_tray->withdrawBalloons();
    m_shownConversation.reset();
    co_return;
}

// m_tray turns null by itself when the shell destroys the tray, so it is tested on each call.
WindowsNotifierTray &WindowsNotifier::availableTray() const {
    if (!m_tray || !m_tray->isAvailable())
        throw NotifierError(tr("Notificações indisponíveis: sem área de notificação."));
    return *m_tray;
}

/*
 * Each notified message leads to a fresh read of the stored setting and, if it is on, to a bundled
 * sound played by an engine that is made once and kept.
 */
#include "notification_sound.h"

#include "media_module.h"
#include "services/notifications.h"
#include "services/storage.h"

#include <QPointer>

void NotificationSound::follow(QObject *owner) {
    auto *sound = new NotificationSound(owner);
    connect(Notifications::events(), &NotificationsEvents::messageNotified, sound,
            &NotificationSound::playIfWanted);
}

NotificationSound::NotificationSound(QObject *parent)
    : QObject(parent) {}

NotificationSound::~NotificationSound() = default;

QCoro::Task<> NotificationSound::playIfWanted() {
    // The object may be destroyed while the setting is being read.
    QPointer<NotificationSound> self(this);
    bool wanted = false;
    // A setting that cannot be read counts as off.
    try {
        wanted = co_await Storage::notificationSound();
    } catch (const std::exception &) {
    }
    if (wanted && self)
        play();
}

// One engine for every sound: a message arriving while the last one still plays starts it over.
void NotificationSound::play() {
    if (!m_engine) {
        Media::Module *media = MediaModule::get();
        // The engine stays null, so later messages come here again and stay silent too.
        if (!media)
            return;
        m_engine = media->audioEngine({});
        m_engine->setSource(QUrl(QStringLiteral("qrc:/sounds/new_message.wav")));
    }
    m_engine->stop();
    m_engine->play();
}

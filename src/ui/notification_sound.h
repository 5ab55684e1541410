#pragma once

#include <QCoroTask>
#include <QObject>

#include <memory>

namespace Media {
class AudioEngine;
}

// The short sound of a notified customer message, when the agent has turned it on. Qt
// Multimedia is loaded with the first sound, never for an agent who keeps it off.
class NotificationSound : public QObject {
    Q_OBJECT
public:
    // Plays on every notified message from now on, while the setting is on.
    static void follow(QObject *owner);

    explicit NotificationSound(QObject *parent = nullptr);
    ~NotificationSound() override;

    QCoro::Task<> playIfWanted();

private:
    void play();

    std::unique_ptr<Media::AudioEngine> m_engine;
};

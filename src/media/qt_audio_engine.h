/*
 * Declares the engine that keeps a listener and relays a media player's signals to it.
 */
#pragma once

#include "media/media_module_api.h"

#include <QObject>

class QAudioOutput;
class QMediaPlayer;

// An audio engine on QMediaPlayer and the default audio output.
class QtAudioEngine : public QObject, public Media::AudioEngine {
    Q_OBJECT
public:
    explicit QtAudioEngine(Listener listener);
    ~QtAudioEngine() override;

    QUrl source() const override;
    void setSource(const QUrl &url) override;
    void play() override;
    void pause() override;
    void stop() override;
    void setPosition(qint64 milliseconds) override;

private:
    Listener m_listener;
    // Created in the constructor as children of the engine, so neither is ever null or deleted by
    // hand.
    QMediaPlayer *m_player;
    QAudioOutput *m_output;
};

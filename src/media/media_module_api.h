#pragma once

// What the program asks of its media module. The module holds everything that plays, records
// or films through Qt Multimedia and is loaded the first time one of those is needed, so that
// Qt Multimedia, the sound server's client and the codecs it pulls in stay out of every start
// that does not use them. Both sides speak only these plain classes: the module needs nothing
// of the program, and the program nothing of Qt Multimedia.
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

class QDialog;
class QWidget;
class VoiceRecorder;

namespace Media {

enum class PlaybackState { Stopped, Playing, Paused };

// Plays one audio address. The listener is called from the event loop, never after the engine
// is gone.
class AudioEngine {
public:
    struct Listener {
        std::function<void(PlaybackState)> stateChanged;
        std::function<void(qint64)> durationChanged;
        std::function<void(qint64)> positionChanged;
        // The end of the media was reached; the state turns Stopped as well.
        std::function<void()> reachedEnd;
        std::function<void(const QString &)> failed;
    };

    virtual ~AudioEngine() = default;
    virtual QUrl source() const = 0;
    virtual void setSource(const QUrl &url) = 0;
    virtual void play() = 0;
    virtual void pause() = 0;
    virtual void stop() = 0;
    virtual void setPosition(qint64 milliseconds) = 0;
};

class Module {
public:
    virtual ~Module() = default;
    virtual std::unique_ptr<AudioEngine> audioEngine(AudioEngine::Listener listener) = 0;
    // AAC in an MPEG-4 file from the default microphone.
    virtual std::unique_ptr<VoiceRecorder> voiceRecorder() = 0;
    virtual bool hasCamera() const = 0;
    // A dialog that takes one picture with the default camera; once accepted, its "picture"
    // property holds the QImage taken.
    virtual QDialog *cameraDialog(QWidget *parent) = 0;
};

// The module's one exported function, named by moduleEntry; what it returns lives as long as
// the process.
using ModuleEntry = Module *(*)();
inline constexpr char moduleEntry[] = "ruvMediaModule";

} // namespace Media

#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

// Records a voice message from the default microphone into a file. A recorder runs one
// recording at a time; a broken recording is silent for the agent, a start that fails says why.
class VoiceRecorder {
public:
    // How a start ended: recording, or the reason the agent is told why not.
    enum class Start {
        Recording,
        NoMicrophone,     // the machine has no audio input
        PermissionDenied, // the system refused the microphone to this application
        Failed,           // anything else, including a recording that did not begin in time
    };

    virtual ~VoiceRecorder() = default;

    // Starts recording AAC into an MPEG-4 file at `path`; anything but Recording leaves
    // nothing to stop.
    virtual QCoro::Task<Start> start(QString path) = 0;
    // Ends the recording; the file's path, or nothing when nothing usable was written.
    virtual QCoro::Task<std::optional<QString>> stop() = 0;
    // Ends the recording, keeping nothing for a send.
    virtual QCoro::Task<> cancel() = 0;
};

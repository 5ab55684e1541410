#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

// Records a voice message from the default microphone into a file. A recorder runs one
// recording at a time; a refused start or a broken recording is silent for the agent.
class VoiceRecorder {
public:
    virtual ~VoiceRecorder() = default;

    // Whether the microphone may be used; a machine without one answers false.
    virtual QCoro::Task<bool> hasPermission() = 0;
    // Starts recording AAC into an MPEG-4 file at `path`; false when the recording could not
    // start.
    virtual QCoro::Task<bool> start(QString path) = 0;
    // Ends the recording; the file's path, or nothing when nothing usable was written.
    virtual QCoro::Task<std::optional<QString>> stop() = 0;
    // Ends the recording, keeping nothing for a send.
    virtual QCoro::Task<> cancel() = 0;
};

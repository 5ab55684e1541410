#pragma once

#include "platform/voice_recorder.h"

#include <memory>

// The media module's voice recorder, reached the first time the agent records, so that opening
// a chat loads no media library.
class ModuleVoiceRecorder : public VoiceRecorder {
public:
    ModuleVoiceRecorder();
    ~ModuleVoiceRecorder() override;

    QCoro::Task<Start> start(QString path) override;
    QCoro::Task<std::optional<QString>> stop() override;
    QCoro::Task<> cancel() override;

private:
    std::unique_ptr<VoiceRecorder> m_recorder;
};

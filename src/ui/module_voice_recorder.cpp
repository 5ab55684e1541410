#include "module_voice_recorder.h"

#include "media_module.h"

ModuleVoiceRecorder::ModuleVoiceRecorder() = default;

ModuleVoiceRecorder::~ModuleVoiceRecorder() = default;

QCoro::Task<VoiceRecorder::Start> ModuleVoiceRecorder::start(QString path) {
    if (!m_recorder) {
        Media::Module *media = MediaModule::get();
        if (!media)
            co_return Start::Failed;
        m_recorder = media->voiceRecorder();
    }
    // Nothing of this object is touched once the recording is under way: it may be gone when
    // the start ends.
    auto starting = m_recorder->start(std::move(path));
    co_return co_await starting;
}

QCoro::Task<std::optional<QString>> ModuleVoiceRecorder::stop() {
    if (!m_recorder)
        co_return std::nullopt;
    auto stopping = m_recorder->stop();
    co_return co_await stopping;
}

QCoro::Task<> ModuleVoiceRecorder::cancel() {
    if (!m_recorder)
        co_return;
    auto cancelling = m_recorder->cancel();
    co_await cancelling;
}

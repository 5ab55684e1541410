// The entry point of the media module (see media_module_api.h).
#include "camera_capture_dialog.h"
#include "media/media_module_api.h"
#include "media_voice_recorder.h"
#include "qt_audio_engine.h"

#include <QCameraDevice>
#include <QMediaDevices>

namespace {

class QtMediaModule : public Media::Module {
public:
    std::unique_ptr<Media::AudioEngine>
    audioEngine(Media::AudioEngine::Listener listener) override {
        return std::make_unique<QtAudioEngine>(std::move(listener));
    }

    std::unique_ptr<VoiceRecorder> voiceRecorder() override {
        return std::make_unique<MediaVoiceRecorder>();
    }

    // Asks the system on each call, so a camera plugged in or removed later is noticed.
    bool hasCamera() const override { return !QMediaDevices::videoInputs().isEmpty(); }

    // Without a parent, the caller has to delete the dialog.
    QDialog *cameraDialog(QWidget *parent) override { return new CameraCaptureDialog(parent); }
};

} // namespace

// C linkage keeps the exported name unmangled, so it can be looked up by name. The module is a
// static built on the first call; callers must not delete it.
extern "C" Q_DECL_EXPORT Media::Module *ruvMediaModule() {
    static QtMediaModule module;
    return &module;
}

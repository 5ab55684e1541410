#pragma once

#include "platform/voice_recorder.h"

#include <QMediaRecorder>
#include <QObject>

#include <chrono>

class QAudioInput;
class QMediaCaptureSession;

// Voice messages through Qt Multimedia: the default audio input into AAC in an MPEG-4 file,
// 128 kbit/s, 44.1 kHz, stereo. A machine without an audio input counts as one where the
// microphone may not be used. The capture pipeline is built on the first recording.
class MediaVoiceRecorder : public QObject, public VoiceRecorder {
    Q_OBJECT
public:
    explicit MediaVoiceRecorder(QObject *parent = nullptr);
    ~MediaVoiceRecorder() override;

    QCoro::Task<bool> hasPermission() override;
    QCoro::Task<bool> start(QString path) override;
    QCoro::Task<std::optional<QString>> stop() override;
    QCoro::Task<> cancel() override;

private:
    void ensurePipeline();
    // Waits until the recorder reaches the state, fails or the time is up; true when reached.
    QCoro::Task<bool> settle(QMediaRecorder::RecorderState wanted);

    QMediaCaptureSession *m_session = nullptr;
    QAudioInput *m_input = nullptr;
    QMediaRecorder *m_recorder = nullptr;
    QString m_path;
    bool m_failed = false;
};

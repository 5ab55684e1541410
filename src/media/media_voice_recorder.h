#pragma once

#include "platform/voice_recorder.h"

#include <QMediaRecorder>
#include <QObject>

#include <chrono>

class QAudioInput;
class QMediaCaptureSession;

// Voice messages through Qt Multimedia: the default audio input into AAC in an MPEG-4 file,
// 128 kbit/s, 44.1 kHz, stereo. The capture pipeline is built on the first recording. A start
// counts as failed unless the recorder records within two seconds.
class MediaVoiceRecorder : public QObject, public VoiceRecorder {
    Q_OBJECT
public:
    explicit MediaVoiceRecorder(QObject *parent = nullptr);
    ~MediaVoiceRecorder() override;

    QCoro::Task<Start> start(QString path) override;
    QCoro::Task<std::optional<QString>> stop() override;
    QCoro::Task<> cancel() override;

    // Why a start failed, from the error the recorder reported (NoError when it just did not
    // begin in time). Exported for the tests; the program reaches the module by its entry point.
    Q_DECL_EXPORT static Start failureOf(QMediaRecorder::Error error, const QString &text);

private:
    void ensurePipeline();
    // Waits until the recorder reaches the state, fails or the time is up; true when reached.
    QCoro::Task<bool> settle(QMediaRecorder::RecorderState wanted, std::chrono::milliseconds time);

    QMediaCaptureSession *m_session = nullptr;
    QAudioInput *m_input = nullptr;
    QMediaRecorder *m_recorder = nullptr;
    QString m_path;
    bool m_failed = false;
    QMediaRecorder::Error m_error = QMediaRecorder::NoError;
    QString m_errorText;
};

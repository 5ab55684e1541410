#include "media_voice_recorder.h"

#include <QAudioDevice>
#include <QAudioInput>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QMediaFormat>
#include <QPointer>
#include <QUrl>

#include <qcoro/qcorosignal.h>

namespace {

constexpr std::chrono::seconds voiceStopTime{5};
// Longer than a healthy pipeline takes to start on a busy machine, short enough that an agent
// is not left wondering whether the button worked.
constexpr std::chrono::seconds voiceStartTime{2};

std::chrono::milliseconds remainingOf(const QDeadlineTimer &deadline) {
    return std::chrono::milliseconds(qMax<qint64>(deadline.remainingTime(), 0));
}

} // namespace

MediaVoiceRecorder::MediaVoiceRecorder(QObject *parent)
    : QObject(parent) {}

MediaVoiceRecorder::~MediaVoiceRecorder() {
    if (m_recorder)
        m_recorder->stop();
}

void MediaVoiceRecorder::ensurePipeline() {
    if (m_recorder)
        return;
    m_session = new QMediaCaptureSession(this);
    m_input = new QAudioInput(this);
    m_recorder = new QMediaRecorder(this);
    m_session->setAudioInput(m_input);
    m_session->setRecorder(m_recorder);

    QMediaFormat format(QMediaFormat::MPEG4);
    format.setAudioCodec(QMediaFormat::AudioCodec::AAC);
    m_recorder->setMediaFormat(format);
    m_recorder->setEncodingMode(QMediaRecorder::ConstantBitRateEncoding);
    m_recorder->setAudioBitRate(128000);
    m_recorder->setAudioSampleRate(44100);
    m_recorder->setAudioChannelCount(2);
    connect(m_recorder, &QMediaRecorder::errorOccurred, this,
            [this](QMediaRecorder::Error error, const QString &text) {
                m_failed = true;
                m_error = error;
                m_errorText = text;
            });
}

QCoro::Task<bool> MediaVoiceRecorder::settle(QMediaRecorder::RecorderState wanted,
                                             std::chrono::milliseconds time) {
    QPointer<MediaVoiceRecorder> self(this);
    const QDeadlineTimer deadline(time);
    while (self && m_recorder->recorderState() != wanted && !m_failed && !deadline.hasExpired()) {
        auto changed =
            qCoro(m_recorder, &QMediaRecorder::recorderStateChanged, remainingOf(deadline));
        const auto state = co_await changed;
        if (!state)
            break; // timed out
    }
    co_return self && m_recorder->recorderState() == wanted && !m_failed;
}

VoiceRecorder::Start MediaVoiceRecorder::failureOf(QMediaRecorder::Error error,
                                                   const QString &text) {
    // Qt Multimedia has no permission check here: a refused microphone surfaces as a resource
    // error whose text comes from the sound server ("Access denied", "Permission denied").
    if (error == QMediaRecorder::ResourceError &&
        (text.contains(QLatin1String("denied"), Qt::CaseInsensitive) ||
         text.contains(QLatin1String("permission"), Qt::CaseInsensitive) ||
         text.contains(QLatin1String("not authorized"), Qt::CaseInsensitive)))
        return Start::PermissionDenied;
    return Start::Failed;
}

QCoro::Task<VoiceRecorder::Start> MediaVoiceRecorder::start(QString path) {
    if (QMediaDevices::audioInputs().isEmpty())
        co_return Start::NoMicrophone;
    ensurePipeline();
    if (m_recorder->recorderState() != QMediaRecorder::StoppedState)
        co_return Start::Failed;
    m_input->setDevice(QMediaDevices::defaultAudioInput());
    m_failed = false;
    m_error = QMediaRecorder::NoError;
    m_errorText.clear();
    m_path = path;
    m_recorder->setOutputLocation(QUrl::fromLocalFile(path));
    m_recorder->record();
    QPointer<MediaVoiceRecorder> self(this);
    const QDeadlineTimer deadline(voiceStartTime);
    auto settling = settle(QMediaRecorder::RecordingState, remainingOf(deadline));
    const bool recording = co_await settling;
    if (!self)
        co_return Start::Failed;
    // The recorder says it records before the pipeline runs (over a second on a busy
    // machine): the agent is shown the recording bar once sound is really being taken, or at
    // the deadline when the recorder still says it records.
    if (recording && m_recorder->duration() <= 0 && !deadline.hasExpired()) {
        auto flowing = qCoro(m_recorder, &QMediaRecorder::durationChanged, remainingOf(deadline));
        co_await flowing;
        if (!self)
            co_return Start::Failed;
    }
    if (m_recorder->recorderState() == QMediaRecorder::RecordingState && !m_failed)
        co_return Start::Recording;
    // Nothing is left running, so the next start begins from a stopped recorder.
    m_recorder->stop();
    co_return failureOf(m_error, m_errorText);
}

QCoro::Task<std::optional<QString>> MediaVoiceRecorder::stop() {
    if (!m_recorder || m_recorder->recorderState() == QMediaRecorder::StoppedState)
        co_return std::nullopt;
    m_recorder->stop();
    QPointer<MediaVoiceRecorder> self(this);
    auto settling = settle(QMediaRecorder::StoppedState, voiceStopTime);
    const bool stopped = co_await settling;
    if (!self || !stopped)
        co_return std::nullopt;
    const QUrl written = m_recorder->actualLocation();
    QString path = written.isLocalFile() ? written.toLocalFile() : m_path;
    // GStreamer adds its own extension (".m4a.mp4"): the file keeps the name it was given.
    if (path != m_path && QFileInfo::exists(path)) {
        QFile::remove(m_path);
        if (QFile::rename(path, m_path))
            path = m_path;
    }
    const QFileInfo file(path);
    if (!file.exists() || file.size() == 0)
        co_return std::nullopt;
    co_return path;
}

QCoro::Task<> MediaVoiceRecorder::cancel() {
    auto stopping = stop();
    co_await stopping;
}

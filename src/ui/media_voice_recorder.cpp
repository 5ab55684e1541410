/*
 * Runs one recording at a time through a Qt capture pipeline and turns the recorder's signals into
 * tasks that can be awaited. start() begins writing to the given path and waits for the recording
 * state, then for the duration to move; stop() ends the recording and yields the path of a file
 * with content, or nothing. Both wait through settle(), which an error reported in m_failed makes
 * unsuccessful. This object may be deleted during a wait, so a QPointer is checked before members
 * are used again.
 */
#include "media_voice_recorder.h"

#include <QAudioDevice>
#include <QAudioInput>
#include <QFile>
#include <QFileInfo>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QMediaFormat>
#include <QPointer>
#include <QUrl>

#include <qcoro/qcorosignal.h>

namespace {

// Limits each single wait, not a whole call: start() may wait this long for the state and again
// for the duration.
constexpr std::chrono::seconds settleTime{5};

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
    connect(m_recorder, &QMediaRecorder::errorOccurred, this, [this] { m_failed = true; });
}

QCoro::Task<bool> MediaVoiceRecorder::hasPermission() {
    co_return !QMediaDevices::audioInputs().isEmpty();
}

QCoro::Task<bool> MediaVoiceRecorder::settle(QMediaRecorder::RecorderState wanted) {
    QPointer<MediaVoiceRecorder> self(this);
    // The state is tested before waiting, since no signal would come if it were already the wanted
    // one. A change to another state goes round again with a fresh time limit.
    while (self && m_recorder->recorderState() != wanted && !m_failed) {
        auto changed = qCoro(m_recorder, &QMediaRecorder::recorderStateChanged, settleTime);
        const auto state = co_await changed;
        if (!state)
            break; // timed out
    }
    co_return self && m_recorder->recorderState() == wanted && !m_failed;
}

QCoro::Task<bool> MediaVoiceRecorder::start(QString path) {
    ensurePipeline();
    if (m_recorder->recorderState() != QMediaRecorder::StoppedState)
        co_return false;
    m_input->setDevice(QMediaDevices::defaultAudioInput());
    // Cleared before record(), or an error left from an earlier recording would make settle() give
    // up at once.
    m_failed = false;
    m_path = path;
    m_recorder->setOutputLocation(QUrl::fromLocalFile(path));
    m_recorder->record();
    QPointer<MediaVoiceRecorder> self(this);
    auto settling = settle(QMediaRecorder::RecordingState);
    const bool recording = co_await settling;
    if (!self)
        co_return false;
    if (!recording) {
        m_recorder->stop();
        co_return false;
    }
    // The recorder says it records before the pipeline runs (over a second on a busy
    // machine): the agent is shown the recording bar once sound is really being taken.
    if (m_recorder->duration() <= 0) {
        auto flowing = qCoro(m_recorder, &QMediaRecorder::durationChanged, settleTime);
        co_await flowing;
        if (!self)
            co_return false;
    }
    co_return m_recorder->recorderState() == QMediaRecorder::RecordingState && !m_failed;
}

QCoro::Task<std::optional<QString>> MediaVoiceRecorder::stop() {
    if (!m_recorder || m_recorder->recorderState() == QMediaRecorder::StoppedState)
        co_return std::nullopt;
    m_recorder->stop();
    QPointer<MediaVoiceRecorder> self(this);
    auto settling = settle(QMediaRecorder::StoppedState);
    const bool stopped = co_await settling;
    if (!self || !stopped)
        co_return std::nullopt;
    const QUrl written = m_recorder->actualLocation();
    QString path = written.isLocalFile() ? written.toLocalFile() : m_path;
    // GStreamer adds its own extension (".m4a.mp4"): the file keeps the name it was given.
    if (path != m_path && QFileInfo::exists(path)) {
        // QFile::rename does not overwrite, so a file already holding the wanted name has to go
        // first. If the rename fails, the caller gets the path the recorder really wrote to.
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

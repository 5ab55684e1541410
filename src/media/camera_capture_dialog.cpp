/*
 * Shows the camera's frames in a label and takes a single still picture. One capture session feeds
 * both the preview sink and the image capture; the camera starts when the dialog is shown and
 * stops when it is destroyed. A captured image is stored before the dialog is accepted, while
 * cancelling or an error rejects it.
 */
#include "camera_capture_dialog.h"

#include <QCamera>
#include <QHBoxLayout>
#include <QImageCapture>
#include <QLabel>
#include <QMediaCaptureSession>
#include <QPushButton>
#include <QVBoxLayout>
#include <QVideoFrame>
#include <QVideoSink>

CameraCaptureDialog::CameraCaptureDialog(QWidget *parent)
    : QDialog(parent)
    , m_camera(new QCamera(this))
    , m_session(new QMediaCaptureSession(this))
    , m_capture(new QImageCapture(this))
    , m_sink(new QVideoSink(this))
    , m_preview(new QLabel(this))
    , m_take(new QPushButton(tr("Capturar"), this)) {
    setWindowTitle(tr("Câmera"));
    setModal(true);
    m_preview->setMinimumSize(480, 360);
    m_preview->setAlignment(Qt::AlignCenter);
    m_preview->setStyleSheet(QStringLiteral("background: black; border-radius: 14px;"));
    m_preview->setAccessibleName(tr("Imagem da câmera"));
    // Stays disabled until the capture object reports that it is ready, which the connection below
    // passes on.
    m_take->setEnabled(false);

    auto *cancel = new QPushButton(tr("Cancelar"), this);
    cancel->setProperty("buttonStyle", QStringLiteral("text"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cancel);
    buttons->addWidget(m_take);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_preview, 1);
    layout->addLayout(buttons);

    // The preview is painted from the frames themselves, so no video widget module is needed.
    m_session->setCamera(m_camera);
    m_session->setImageCapture(m_capture);
    m_session->setVideoSink(m_sink);
    connect(m_sink, &QVideoSink::videoFrameChanged, this, &CameraCaptureDialog::showFrame);
    connect(m_capture, &QImageCapture::readyForCaptureChanged, m_take, &QPushButton::setEnabled);
    connect(m_capture, &QImageCapture::imageCaptured, this, [this](int, const QImage &image) {
        // Stored before accept(), so whoever reacts to the acceptance already finds the picture.
        m_picture = image;
        accept();
    });
    connect(m_capture, &QImageCapture::errorOccurred, this, &QDialog::reject);
    connect(m_camera, &QCamera::errorOccurred, this, &QDialog::reject);
    connect(m_take, &QPushButton::clicked, this, [this] {
        // Disabled at once, so that a quick second click does not ask for another picture.
        m_take->setEnabled(false);
        m_capture->capture();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void CameraCaptureDialog::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    // Started once shown, so that a camera failing at once closes a dialog that is open.
    if (!m_camera->isActive())
        m_camera->start();
}

CameraCaptureDialog::~CameraCaptureDialog() {
    // Runs before the base destructor deletes the child objects, so the camera stops while the
    // session and sink still exist.
    m_camera->stop();
}

void CameraCaptureDialog::showFrame(const QVideoFrame &frame) {
    const QImage image = frame.toImage();
    // A frame that cannot be converted is skipped, and the preview keeps the last good one.
    if (image.isNull())
        return;
    // Scaled to fit with its proportions kept: a 1280x720 frame in a 480x360 label becomes
    // 480x270, centred on black.
    m_preview->setPixmap(QPixmap::fromImage(
        image.scaled(m_preview->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

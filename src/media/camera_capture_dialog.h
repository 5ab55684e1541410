#pragma once

#include <QDialog>
#include <QImage>

class QCamera;
class QImageCapture;
class QLabel;
class QMediaCaptureSession;
class QPushButton;
class QVideoFrame;
class QVideoSink;

// Takes one picture with the default camera: a live preview, "Capturar" and "Cancelar".
// Accepted once a picture has been taken; rejected when cancelled or when the camera fails.
class CameraCaptureDialog : public QDialog {
    Q_OBJECT
    // Read by the program through the meta-object: it does not link this class.
    Q_PROPERTY(QImage picture READ picture)
public:
    explicit CameraCaptureDialog(QWidget *parent = nullptr);
    ~CameraCaptureDialog() override;

    QImage picture() const { return m_picture; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void showFrame(const QVideoFrame &frame);

    QCamera *m_camera;
    QMediaCaptureSession *m_session;
    QImageCapture *m_capture;
    QVideoSink *m_sink;
    QLabel *m_preview;
    QPushButton *m_take;
    QImage m_picture;
};

#include "dialog_attachment_picker.h"

#include "camera_capture_dialog.h"

#include <QCameraDevice>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QImageReader>
#include <QImageWriter>
#include <QMediaDevices>
#include <QPainter>
#include <QPointer>

#include <qcoro/qcorosignal.h>

namespace {

constexpr int jpegQuality = 80;

QString tr(const char *text) {
    return QCoreApplication::translate("DialogAttachmentPicker", text);
}

} // namespace

bool DialogAttachmentPicker::hasCamera() const {
    return !QMediaDevices::videoInputs().isEmpty();
}

std::optional<QString> DialogAttachmentPicker::writeTempJpeg(const QImage &picture) {
    if (picture.isNull())
        return std::nullopt;
    const QString path = QDir::tempPath() + QStringLiteral("/image_") +
                         QString::number(QDateTime::currentMSecsSinceEpoch()) +
                         QStringLiteral(".jpg");
    // JPEG has no transparency: see-through parts of a picture go white, not black.
    QImage opaque(picture.size(), QImage::Format_RGB32);
    opaque.fill(Qt::white);
    QPainter(&opaque).drawImage(0, 0, picture);
    QImageWriter writer(path, "jpeg");
    writer.setQuality(jpegQuality);
    if (!writer.write(opaque))
        return std::nullopt;
    return path;
}

QCoro::Task<std::optional<QString>> DialogAttachmentPicker::takePhoto(QWidget *parent) {
    QPointer<CameraCaptureDialog> dialog = new CameraCaptureDialog(parent);
    auto finished = qCoro(dialog.get(), &QDialog::finished);
    dialog->open();
    const int result = co_await finished;
    if (!dialog)
        co_return std::nullopt;
    const QImage picture = dialog->picture();
    dialog->deleteLater();
    if (result != QDialog::Accepted)
        co_return std::nullopt;
    co_return writeTempJpeg(picture);
}

QCoro::Task<std::optional<QString>> DialogAttachmentPicker::pickImage(QWidget *parent) {
    const QString chosen =
        QFileDialog::getOpenFileName(parent, tr("Galeria"), QString(),
                                     tr("Imagens (*.png *.jpg *.jpeg *.gif *.bmp *.webp *.heic)"));
    if (chosen.isEmpty())
        co_return std::nullopt;
    QImageReader reader(chosen);
    reader.setAutoTransform(true);
    co_return writeTempJpeg(reader.read());
}

QCoro::Task<std::optional<QString>> DialogAttachmentPicker::pickFile(QWidget *parent) {
    const QString chosen = QFileDialog::getOpenFileName(parent, tr("Arquivo"));
    if (chosen.isEmpty())
        co_return std::nullopt;
    co_return chosen;
}

/*
 * Lets the user pick a file, pick a picture or take a photo, each ending in a PickedFile that
 * holds a path, a refusal message, or neither when the user cancelled. Plain files pass through
 * untouched. Gallery pictures go through preparePicture() and photos straight to writeTempJpeg(),
 * which both flatten the image and store it as a temporary JPEG.
 */
#include "dialog_attachment_picker.h"

#include "media_module.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QPointer>

#include <qcoro/qcorosignal.h>

namespace {

constexpr int jpegQuality = 80;

QString tr(const char *text) {
    return QCoreApplication::translate("DialogAttachmentPicker", text);
}

QString systemFileDialog(QWidget *parent, const QString &title, const QString &filter) {
    return QFileDialog::getOpenFileName(parent, title, QString(), filter);
}

} // namespace

DialogAttachmentPicker::DialogAttachmentPicker(FileChooser chooser)
    : m_chooser(chooser ? std::move(chooser) : FileChooser(systemFileDialog)) {}

bool DialogAttachmentPicker::hasCamera() const {
    const Media::Module *media = MediaModule::get();
    // Also false when there is no media module, the same case in which takePhoto() returns an
    // empty result.
    return media && media->hasCamera();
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
    // The temporary painter is destroyed at the end of this statement, so painting has ended
    // before the writer reads the image.
    QPainter(&opaque).drawImage(0, 0, picture);
    QImageWriter writer(path, "jpeg");
    writer.setQuality(jpegQuality);
    if (!writer.write(opaque))
        return std::nullopt;
    return path;
}

QCoro::Task<PickedFile> DialogAttachmentPicker::takePhoto(QWidget *parent) {
    Media::Module *media = MediaModule::get();
    if (!media)
        co_return PickedFile{};
    // Guarded because the dialog may be destroyed, for instance along with its parent, while the
    // coroutine is suspended.
    QPointer<QDialog> dialog = media->cameraDialog(parent);
    // The wait for finished is set up before open(), so the signal cannot come too early to be
    // seen.
    auto finished = qCoro(dialog.get(), &QDialog::finished);
    dialog->open();
    const int result = co_await finished;
    if (!dialog)
        co_return PickedFile{};
    // The dialog hands its picture over in a property, read before the dialog is given up for
    // deletion.
    const QImage picture = dialog->property("picture").value<QImage>();
    dialog->deleteLater();
    if (result != QDialog::Accepted)
        co_return PickedFile{};
    // A null picture or a failed write leaves the path empty with no message, so the caller sees
    // the same as a cancel.
    co_return PickedFile{writeTempJpeg(picture), {}};
}

QString DialogAttachmentPicker::galleryFilter() {
    // Only what Qt reads here: a picture the agent may pick is a picture that can be sent.
    QStringList patterns;
    for (const QByteArray &format : QImageReader::supportedImageFormats())
        patterns << QStringLiteral("*.") + QString::fromLatin1(format).toLower();
    // Lower-casing can make two format names equal. The result reads like "Imagens (*.png *.jpg)",
    // the form QFileDialog expects.
    patterns.removeDuplicates();
    return tr("Imagens") + QStringLiteral(" (") + patterns.join(u' ') + u')';
}

PickedFile DialogAttachmentPicker::preparePicture(const QString &path) {
    QImageReader reader(path);
    // Applies the orientation stored in the file while reading; writeTempJpeg() receives only
    // pixels, so a photo taken sideways would otherwise stay so.
    reader.setAutoTransform(true);
    if (!reader.canRead())
        return {std::nullopt, tr("Formato de imagem não suportado")};
    // A JPEG keeps one frame of an animation: those go as they were chosen.
    if (reader.supportsAnimation())
        return {path, {}};
    // canRead() looks only at the start of the data, so a truncated or damaged file can still fail
    // here and gets its own message.
    const QImage picture = reader.read();
    if (picture.isNull())
        return {std::nullopt, tr("Não foi possível abrir a imagem")};
    std::optional<QString> written = writeTempJpeg(picture);
    if (!written)
        return {std::nullopt, tr("Não foi possível preparar a imagem")};
    return {written, {}};
}

QCoro::Task<PickedFile> DialogAttachmentPicker::pickImage(QWidget *parent) {
    const QString chosen = m_chooser(parent, tr("Galeria"), galleryFilter());
    if (chosen.isEmpty())
        co_return PickedFile{};
    co_return preparePicture(chosen);
}

QCoro::Task<PickedFile> DialogAttachmentPicker::pickFile(QWidget *parent) {
    // The empty filter lets any file be chosen.
    const QString chosen = m_chooser(parent, tr("Arquivo"), QString());
    if (chosen.isEmpty())
        co_return PickedFile{};
    co_return PickedFile{chosen, {}};
}

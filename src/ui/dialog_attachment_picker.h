#pragma once

#include "platform/attachment_picker.h"

#include <QImage>

#include <functional>

// The desktop's own choosers: the system file dialog for files and pictures, and a capture
// dialog on the default camera. Pictures are written as JPEG at quality 80 into the temporary
// directory before they are sent, except animations, which go as they are.
class DialogAttachmentPicker : public AttachmentPicker {
public:
    // Asks the agent for one file under a title and a name filter ("" for any file); the
    // chosen path, or "" when cancelled.
    using FileChooser =
        std::function<QString(QWidget *parent, const QString &title, const QString &filter)>;

    // Without a chooser, the system file dialog.
    explicit DialogAttachmentPicker(FileChooser chooser = {});

    bool hasCamera() const override;
    QCoro::Task<PickedFile> takePhoto(QWidget *parent) override;
    QCoro::Task<PickedFile> pickImage(QWidget *parent) override;
    QCoro::Task<PickedFile> pickFile(QWidget *parent) override;

    // The gallery's name filter: every picture format this build of Qt can read.
    static QString galleryFilter();
    // A chosen picture made ready to upload: its original file when re-encoding would lose
    // something, otherwise a JPEG written by writeTempJpeg; a refusal when it cannot be read.
    static PickedFile preparePicture(const QString &path);
    // The picture as a JPEG of quality 80 in the temporary directory; its path, or nothing
    // when it could not be written.
    static std::optional<QString> writeTempJpeg(const QImage &picture);

private:
    FileChooser m_chooser;
};

#pragma once

#include "platform/attachment_picker.h"

#include <QImage>

// The desktop's own choosers: the system file dialog for files and pictures, and a capture
// dialog on the default camera. Pictures are written as JPEG at quality 80 into the temporary
// directory before they are sent.
class DialogAttachmentPicker : public AttachmentPicker {
public:
    bool hasCamera() const override;
    QCoro::Task<std::optional<QString>> takePhoto(QWidget *parent) override;
    QCoro::Task<std::optional<QString>> pickImage(QWidget *parent) override;
    QCoro::Task<std::optional<QString>> pickFile(QWidget *parent) override;

    // The picture as a JPEG of quality 80 in the temporary directory; its path, or nothing
    // when it could not be written.
    static std::optional<QString> writeTempJpeg(const QImage &picture);
};

#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

class QWidget;

// Where a file to send comes from: the camera, the picture gallery or any file. Each answers
// the path of a local file ready to upload, or nothing when the agent cancels or the source
// fails (failures are not reported to the agent).
class AttachmentPicker {
public:
    virtual ~AttachmentPicker() = default;

    virtual bool hasCamera() const = 0;
    // A picture taken with the default camera, saved as JPEG.
    virtual QCoro::Task<std::optional<QString>> takePhoto(QWidget *parent) = 0;
    // A picture chosen from the files, re-encoded as JPEG.
    virtual QCoro::Task<std::optional<QString>> pickImage(QWidget *parent) = 0;
    // Any file, sent as it is.
    virtual QCoro::Task<std::optional<QString>> pickFile(QWidget *parent) = 0;
};

#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

class QWidget;

// What a chooser answers: the path of a local file ready to upload; no path when the agent
// cancels or the source fails (such failures are not reported to the agent); or, when the
// chosen file cannot be sent as it is, why not, in words for the agent.
struct PickedFile {
    std::optional<QString> path;
    QString refusal;
};

// Where a file to send comes from: the camera, the picture gallery or any file.
class AttachmentPicker {
public:
    virtual ~AttachmentPicker() = default;

    virtual bool hasCamera() const = 0;
    // A picture taken with the default camera, saved as JPEG.
    virtual QCoro::Task<PickedFile> takePhoto(QWidget *parent) = 0;
    // A picture chosen from the files: re-encoded as JPEG, or the original when re-encoding
    // would lose something (an animation).
    virtual QCoro::Task<PickedFile> pickImage(QWidget *parent) = 0;
    // Any file, sent as it is.
    virtual QCoro::Task<PickedFile> pickFile(QWidget *parent) = 0;
};

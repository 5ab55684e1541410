#include "offered_files.h"

#include "pasted_images.h"

#include <QImage>
#include <QMimeData>
#include <QUrl>

namespace {

QStringList localFiles(const QMimeData *data) {
    QStringList paths;
    if (!data->hasUrls())
        return paths;
    for (const QUrl &url : data->urls())
        if (url.isLocalFile())
            paths.append(url.toLocalFile());
    return paths;
}

} // namespace

namespace OfferedFiles {

bool offersFiles(const QMimeData *data) {
    return data && (!localFiles(data).isEmpty() || data->hasImage());
}

QStringList read(const QMimeData *data) {
    if (!data)
        return {};
    // A file copied in a file manager may come with its picture too: the file is what the
    // agent chose, with its own name and bytes.
    const QStringList files = localFiles(data);
    if (!files.isEmpty())
        return files;
    const QImage image = qvariant_cast<QImage>(data->imageData());
    const std::optional<QString> written = PastedImages::save(image, QDateTime::currentDateTime());
    return written ? QStringList{*written} : QStringList{};
}

} // namespace OfferedFiles

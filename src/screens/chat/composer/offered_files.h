#pragma once

#include <QStringList>

class QMimeData;

// What a paste or a drop offers the composer as attachments: local files (copied in a file
// manager, or dragged), or a picture (a screenshot), which is first written as a PNG file.
namespace OfferedFiles {

// Whether the data offers files or a picture rather than text.
bool offersFiles(const QMimeData *data);
// The paths of the files it offers; empty when a picture could not be written.
QStringList read(const QMimeData *data);

} // namespace OfferedFiles

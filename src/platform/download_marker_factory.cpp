/*
 * The choice falls at compile time, so callers in builds for other systems than Windows must
 * expect null.
 */
#include "download_marker_factory.h"

#include <QtGlobal>

#ifdef Q_OS_WIN
#include "platform/win/zone_identifier_marker.h"
#else
#include "platform/download_marker.h"
#endif

std::shared_ptr<DownloadMarker> createPlatformDownloadMarker() {
#ifdef Q_OS_WIN
    return std::make_shared<ZoneIdentifierMarker>();
#else
    return nullptr;
#endif
}

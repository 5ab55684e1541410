#pragma once

#include <memory>

class DownloadMarker;

// The marker of the operating system this build is for; null where the system keeps no such
// mark.
std::shared_ptr<DownloadMarker> createPlatformDownloadMarker();

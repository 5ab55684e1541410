#pragma once

#include <memory>

class LauncherCount;

// The launcher count of the desktop this build is for; null where there is none to reach.
std::unique_ptr<LauncherCount> createPlatformLauncherCount();

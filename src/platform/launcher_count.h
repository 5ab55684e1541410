#pragma once

// A count on the app's launcher or taskbar button, where the desktop shows one.
class LauncherCount {
public:
    virtual ~LauncherCount() = default;
    // 0 hides the count.
    virtual void show(int count) = 0;
};

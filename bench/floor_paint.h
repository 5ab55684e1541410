#pragma once

#include "paint_watch.h"

#include <QApplication>
#include <QWidget>

#include <cstdio>
#include <memory>

// For the floors: prints when `window` has first been painted since the process started, and
// the peak memory then, and ends the application.
inline std::unique_ptr<PaintWatch> reportFirstPaint(QWidget *window) {
    return std::make_unique<PaintWatch>(
        [window](QWidget *widget) { return widget == window; },
        [](PaintWatch::Moment painted) {
            std::printf("first paint: %.1f ms since process start\n", painted.ms);
            std::printf("peak RSS: %ld KB\n", painted.peakRssKb);
            std::fflush(stdout);
            QCoreApplication::quit();
        });
}

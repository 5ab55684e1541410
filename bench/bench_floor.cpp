// The floor of our stack: a Qt Widgets application with one plain window, from the start of the
// process to its first paint, and its peak memory. Prints figures only.
#include "paint_watch.h"

#include <QApplication>
#include <QWidget>

#include <cstdio>

int main(int argc, char *argv[]) {
    QApplication app(argc, argv);
    QWidget window;
    PaintWatch watch([&window](QWidget *widget) { return widget == &window; },
                     [](PaintWatch::Moment painted) {
                         std::printf("first paint: %.1f ms since process start\n", painted.ms);
                         std::printf("peak RSS: %ld KB\n", painted.peakRssKb);
                         std::fflush(stdout);
                         QCoreApplication::quit();
                     });
    window.resize(480, 760);
    window.show();
    return app.exec();
}

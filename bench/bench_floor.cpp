// The floor of our stack: a Qt Widgets application with one plain window, from the start of the
// process to its first paint, and its peak memory. Prints figures only.
#include "floor_paint.h"

#include <QApplication>
#include <QWidget>

int main(int argc, char *argv[]) {
    QApplication app(argc, argv);
    QWidget window;
    const auto watch = reportFirstPaint(&window);
    window.resize(480, 760);
    window.show();
    return app.exec();
}

// The floor of any Qt Widgets client that draws text and talks to a server: the plain floor's
// window showing one line of text, with the Qt modules for HTTP, websockets and D-Bus loaded
// as the app loads them. From the start of the process to its first paint, and its peak
// memory. Prints figures only.
#include "floor_paint.h"

#include <QApplication>
#include <QDBusConnection>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QVBoxLayout>
#include <QWebSocket>
#include <QWidget>

namespace {

// Taken from each module so that the linker keeps it and the loader pays for it, as it does
// for the app, without doing any of the module's work.
const QMetaObject *const loadedModules[] = {&QNetworkAccessManager::staticMetaObject,
                                            &QWebSocket::staticMetaObject,
                                            &QDBusConnection::staticMetaObject};

} // namespace

int main(int argc, char *argv[]) {
    QApplication app(argc, argv);
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    QStringList modules;
    for (const QMetaObject *module : loadedModules)
        modules.append(QString::fromLatin1(module->className()));
    layout->addWidget(new QLabel(QStringLiteral("Carregados: ") + modules.join(u", ")), 0,
                      Qt::AlignTop);
    const auto watch = reportFirstPaint(&window);
    window.resize(480, 760);
    window.show();
    return app.exec();
}

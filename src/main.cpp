#include "shell/start_up.h"

#include <QApplication>
#include <QWidget>

int main(int argc, char *argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("RUV CHAT"));
    QApplication::setOrganizationName(QStringLiteral("RUV CHAT"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/assets/images/ruv_logo.png")));

    QWidget window;
    StartUp::run(&window);
    return app.exec();
}

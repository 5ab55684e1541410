#include "shell/start_up.h"

#include <QApplication>
#include <QWidget>

int main(int argc, char *argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("RUV CHAT"));
    QApplication::setOrganizationName(QStringLiteral("RUV CHAT"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/assets/images/ruv_logo.png")));

    int code = 0;
    {
        QWidget window;
        StartUp::run(&window);
        code = app.exec();
    }
    // Work still waiting on the closed window (requests, open routes) was cancelled with it and
    // ends on the next turn; let it unwind before the application goes.
    QCoreApplication::sendPostedEvents();
    return code;
}

#include <QApplication>
#include <QMainWindow>

int main(int argc, char *argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("RUV CHAT"));
    QApplication::setOrganizationName(QStringLiteral("RUV CHAT"));

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("RUV CHAT"));
    window.resize(1100, 760);
    window.show();
    return app.exec();
}

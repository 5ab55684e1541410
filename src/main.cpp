#include "shell/qt_translations.h"
#include "shell/single_instance.h"
#include "shell/smoke_run.h"
#include "shell/start_up.h"
#include "ui/window_restore.h"

#include <QApplication>
#include <QWidget>

#ifdef Q_OS_WIN
#include "platform/win/app_user_model_id.h"
#endif

int main(int argc, char *argv[]) {
#ifdef Q_OS_WIN
    AppUserModelId::claimForProcess();
#endif
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("RUV CHAT"));
    QApplication::setOrganizationName(QStringLiteral("RUV CHAT"));
    QtTranslations::install();
    const QStringList arguments = QApplication::arguments();

#ifdef Q_OS_WIN
    // The installer has the program write its identity on the Start-menu shortcut it made.
    if (arguments.value(1) == QStringLiteral("--stamp-shortcut"))
        return AppUserModelId::stampShortcut(arguments.value(2)) ? 0 : 1;
#endif

    // A packaging check runs beside whatever the machine has open.
    const bool smoke = arguments.contains(QStringLiteral("--smoke-test"));
    SingleInstance instance(SingleInstance::nameForUser());
    if (!smoke && !instance.claim())
        return 0;

    int code = 0;
    {
        QWidget window;
        QObject::connect(&instance, &SingleInstance::activationRequested, &window,
                         [&window] { WindowRestore::toFront(&window); });
        StartUp::run(&window);
        if (smoke)
            new SmokeRun(&window);
        code = app.exec();
    }
    // Work still waiting on the closed window (requests, open routes) was cancelled with it and
    // ends on the next turn; let it unwind before the application goes.
    QCoreApplication::sendPostedEvents();
    return code;
}

#pragma once

#include "launcher_count.h"

#include <QString>

// The count on the app's launcher entry for desktops that listen for Unity's launcher API
// (com.canonical.Unity.LauncherEntry on the session bus: Ubuntu's dock, KDE's task manager,
// Plank…). Desktops that do not listen lose nothing: it is one signal.
class DBusLauncherCount : public LauncherCount {
public:
    // The app's desktop entry, as the launcher knows it.
    explicit DBusLauncherCount(QString desktopId = QStringLiteral("ruv-chat.desktop"));

    void show(int count) override;

    static constexpr char path[] = "/com/ruvchat/LauncherEntry";
    static constexpr char interface[] = "com.canonical.Unity.LauncherEntry";

private:
    QString m_appUri;
};

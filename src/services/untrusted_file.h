#pragma once

#include <QString>

// What the app does with a file a server offers, in one place for every way the agent reaches
// it. A customer can send a program dressed as an invoice; handed to the system to open, it
// would run. Such files are saved, never opened by the app.
class UntrustedFile {
public:
    // `serverName` is the file's name as the server gives it.
    explicit UntrustedFile(const QString &serverName);

    // The name it is shown and saved under (DownloadName::safe).
    const QString &name() const { return m_name; }
    // Whether opening it would run it, or hand it to something that runs what it says: the
    // programs, scripts, installers, shortcuts and disk images of Windows, and Linux's
    // launchers and shell scripts, on every system, by the last extension of the name.
    bool runs() const { return m_runs; }

    // Whether the saved file at `path` may be handed to the system's application for it: not
    // one that runs, by name or by its execute permission.
    static bool mayOpen(const QString &path);
    // Takes every execute permission off the saved file at `path`.
    static bool disarm(const QString &path);

private:
    QString m_name;
    bool m_runs = false;
};

#include "untrusted_file.h"

#include "download_name.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>

namespace {

constexpr auto anyExecute =
    QFileDevice::ExeOwner | QFileDevice::ExeUser | QFileDevice::ExeGroup | QFileDevice::ExeOther;

bool runsByName(const QString &name) {
    // What Windows runs, or hands to an interpreter, an installer or the shell when a file is
    // opened, as Windows' own lists of unsafe attachments name them; then Linux's.
    static const QSet<QString> running{
        // programs and screen savers
        "exe", "com", "scr", "pif", "cpl", "msc", "gadget", "xll",
        // scripts and their hosts
        "bat", "cmd", "ps1", "psm1", "psd1", "ps1xml", "ps2", "ps2xml", "psc1", "psc2", "vb", "vbs",
        "vbe", "js", "jse", "ws", "wsf", "wsc", "wsh", "sct", "hta", "jar", "jnlp",
        // installers and packages
        "msi", "msp", "mst", "msix", "msixbundle", "appx", "appxbundle", "appinstaller",
        "application", "appref-ms", "xbap", "inf", "reg", "diagcab",
        // shortcuts and shell commands
        "lnk", "url", "website", "scf", "shb", "shs", "settingcontent-ms",
        // help files that run script, disk images that mount what they hold
        "chm", "hlp", "iso", "img", "vhd", "vhdx",
        // Linux launchers and shell scripts
        "desktop", "sh", "bash", "zsh", "ksh", "csh", "fish"};
    const QString extension = DownloadName::extension(DownloadName::safe(name));
    return !extension.isEmpty() && running.contains(extension.sliced(1).toLower());
}

} // namespace

UntrustedFile::UntrustedFile(const QString &serverName)
    : m_name(DownloadName::safe(serverName))
    , m_runs(runsByName(m_name)) {}

bool UntrustedFile::mayOpen(const QString &path) {
    const QFileInfo file(path);
    return file.isFile() && !runsByName(file.fileName()) && !(file.permissions() & anyExecute);
}

bool UntrustedFile::disarm(const QString &path) {
    const QFileDevice::Permissions now = QFile::permissions(path);
    return !(now & anyExecute) || QFile::setPermissions(path, now & ~anyExecute);
}

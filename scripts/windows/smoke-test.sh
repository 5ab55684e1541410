#!/usr/bin/env bash
# Smoke test of one installer (package.sh made it), in a clean Wine prefix without the
# toolchain's DLLs on the path, as on an agent's machine: the installer runs silently (a .msi
# through msiexec, as group policy and Intune do), the installed program is started offscreen
# with --smoke-test and must reach the servers screen, load its media module and find the spell
# check's dictionary with nothing but what the installer put there; last, uninstalling must take the program and its shortcut
# away.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=scripts/windows/env.sh
source "$here/env.sh"
# shellcheck source=scripts/windows/wine-env.sh
source "$here/wine-env.sh"
installer=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
kind=${installer##*.}
fail() {
    echo "smoke test ($kind): $*" >&2
    exit 1
}

wine_prefix_up
trap wine_prefix_down EXIT
case $kind in
msi)
    wine msiexec /i "$installer" /qn
    programs="$WINEPREFIX/drive_c/Program Files"
    ;;
exe)
    wine "$installer" /S
    programs="$WINEPREFIX/drive_c/users"
    ;;
*) fail "not an installer: $installer" ;;
esac
wineserver -w
installed=$(find "$programs" -maxdepth 5 -type d -name 'RUV CHAT' | head -n 1)
[ -n "$installed" ] || fail "no RUV CHAT folder under $programs"
for file in ruv-chat.exe ruv_media.dll platforms/qwindows.dll tls/qschannelbackend.dll \
    translations/qtbase_pt_BR.qm pt_BR.aff pt_BR.dic; do
    [ -f "$installed/$file" ] || fail "$file was not installed"
done
if [ "$kind" = exe ] && [ ! -f "$installed/uninstall.exe" ]; then fail "no uninstaller"; fi
# Starting with Windows is the agent's choice, never the default.
if wine reg query 'HKCU\Software\Microsoft\Windows\CurrentVersion\Run' /v 'RUV CHAT' >/dev/null 2>&1; then
    fail "the app was set to start with Windows unasked"
fi
# Wine puts even a per-machine installer's Start-menu shortcut in the user's menu, where
# Windows uses the all-users one; either will do here.
shortcut=$(find "$WINEPREFIX/drive_c" -path '*/Start Menu/Programs/RUV CHAT.lnk' | head -n 1)
[ -n "$shortcut" ] || fail "no Start-menu shortcut"

# Through a file: Wine's services, started by the app, would hold a pipe open after it ends.
out=$(mktemp "${TMPDIR:-/tmp}/ruv-smoke.XXXXXX")
timeout 300 wine "$installed/ruv-chat.exe" --smoke-test >"$out" 2>/dev/null || true
report=$(tr -d '\r' <"$out")
rm -f "$out"
echo "smoke test ($kind): $report"
[ "$report" = "first screen: ServersScreen; media module: loaded; spell check: pt_BR" ] || fail "unexpected report"

case $kind in
msi) wine msiexec /x "$installer" /qn ;;
exe) wine "$installed/uninstall.exe" /S ;;
esac
wineserver -w
if [ -e "$installed/ruv-chat.exe" ] || [ -e "$shortcut" ]; then
    fail "uninstalling left the program or its shortcut"
fi
echo "smoke test ($kind): installed, started, uninstalled"

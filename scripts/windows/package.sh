#!/usr/bin/env bash
# Makes the Windows installer RUV-CHAT-<version>-setup.exe in the build folder (build-windows/
# unless given) from its cross-built ruv-chat.exe: the program, the Qt DLLs and plugins it
# loads (platform, style, image formats, TLS, multimedia), QCoro and the MinGW runtime are
# gathered in <build>/stage, then NSIS packs them (installer.nsi). Then, as a smoke test, the
# installer runs silently in a throwaway Wine prefix and the installed program is started
# offscreen with --smoke-test: it must reach the servers screen and load its media module, with
# nothing but what the installer put there; last, the uninstaller must take the program and its
# shortcut away.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=scripts/windows/env.sh
source "$here/env.sh"
# shellcheck source=scripts/windows/wine-env.sh
source "$here/wine-env.sh"
root=$(cd "$here/../.." && pwd)
cd "$root"
dir=$(cd "${1:-build-windows}" && pwd)
version=$(sed -n 's/^project(RuvChat VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
stage=$dir/stage
setup=$dir/RUV-CHAT-$version-setup.exe
objdump=$RUV_MINGW_TRIPLE-objdump

rm -rf "$stage"
mkdir -p "$stage"
cp "$dir/src/ruv-chat.exe" "$dir/src/ruv_media.dll" "$stage/"
# The plugins Qt loads for this app; the folders keep Qt's names, which it looks for beside
# the program.
# The offscreen platform runs the smoke test below, and the app on a machine without a display.
plugins=(platforms/qwindows.dll platforms/qoffscreen.dll styles/qwindowsvistastyle.dll tls/qschannelbackend.dll
    tls/qcertonlybackend.dll multimedia/windowsmediaplugin.dll)
for format in "$RUV_WINDOWS_PREFIX"/plugins/imageformats/*.dll; do
    plugins+=("imageformats/$(basename "$format")")
done
for plugin in "${plugins[@]}"; do
    mkdir -p "$stage/$(dirname "$plugin")"
    cp "$RUV_WINDOWS_PREFIX/plugins/$plugin" "$stage/$plugin"
done

# Every DLL the program and the plugins import, and theirs in turn, from the toolchain or the
# MinGW runtime; the system's own DLLs are found in neither and stay out.
search=("$RUV_WINDOWS_PREFIX/bin" "${RUV_MINGW_RUNTIME_DIRS[@]}")
# The media module is loaded by name, not imported, so it is followed on its own.
pending=("$stage/ruv-chat.exe" "$stage/ruv_media.dll")
for plugin in "${plugins[@]}"; do pending+=("$stage/$plugin"); done
while [ "${#pending[@]}" -gt 0 ]; do
    binary=${pending[0]}
    pending=("${pending[@]:1}")
    while read -r dll; do
        [ -e "$stage/$dll" ] && continue
        for folder in "${search[@]}"; do
            if [ -f "$folder/$dll" ]; then
                cp "$folder/$dll" "$stage/$dll"
                pending+=("$stage/$dll")
                break
            fi
        done
    done < <("$objdump" -p "$binary" | sed -n 's/^\s*DLL Name: //p')
done

makensis -V2 -DVERSION="$version" -DSTAGE="$stage" -DICON="$root/assets/windows/ruv-chat.ico" \
    -DOUTFILE="$setup" "$here/installer.nsi"
echo "Installer: $setup ($(du -h "$setup" | cut -f1))"

# Smoke test: a clean prefix without the toolchain's DLLs on the path, as on an agent's machine.
wine_prefix_up
trap wine_prefix_down EXIT
wine "$setup" /S
wineserver -w
installed=$(find "$WINEPREFIX/drive_c/users" -maxdepth 5 -type d -path '*/Programs/RUV CHAT' | head -n 1)
for file in ruv-chat.exe ruv_media.dll uninstall.exe platforms/qwindows.dll tls/qschannelbackend.dll; do
    [ -f "$installed/$file" ] || { echo "smoke test: $file was not installed" >&2; exit 1; }
done
shortcut=$(find "$WINEPREFIX/drive_c/users" -name 'RUV CHAT.lnk' | head -n 1)
[ -n "$shortcut" ] || { echo "smoke test: no Start-menu shortcut" >&2; exit 1; }
# Through a file: Wine's services, started by the app, would hold a pipe open after it ends.
timeout 300 wine "$installed/ruv-chat.exe" --smoke-test >"$dir/smoke-test.txt" 2>/dev/null || true
report=$(tr -d '\r' <"$dir/smoke-test.txt")
echo "smoke test: $report"
[ "$report" = "first screen: ServersScreen; media module: loaded" ]
wine "$installed/uninstall.exe" /S
wineserver -w
if [ -e "$installed/ruv-chat.exe" ] || [ -e "$shortcut" ]; then
    echo "smoke test: the uninstaller left the program or its shortcut" >&2
    exit 1
fi
echo "smoke test: installed, started, uninstalled"

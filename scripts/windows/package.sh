#!/usr/bin/env bash
# Makes the two Windows installers in the build folder (build-windows/ unless given) from its
# cross-built ruv-chat.exe: RUV-CHAT-<version>-setup.exe (NSIS, installer.nsi: per user, no
# administrator rights) and RUV-CHAT-<version>.msi (wixl, installer.wxs: per machine, for
# deployment by group policy or Intune). The program, the Qt DLLs and plugins it loads
# (platform, style, image formats, TLS, multimedia), Qt's Portuguese texts, QCoro, the MinGW
# runtime and the spell check's dictionary are gathered in <build>/stage and stripped of debug
# sections, then packed by both (each takes the whole stage). Each installer is then
# smoke-tested (smoke-test.sh).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=scripts/windows/env.sh
source "$here/env.sh"
root=$(cd "$here/../.." && pwd)
cd "$root"
dir=$(cd "${1:-build-windows}" && pwd)
version=$(sed -n 's/^project(RuvChat VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
stage=$dir/stage
setup=$dir/RUV-CHAT-$version-setup.exe
msi=$dir/RUV-CHAT-$version.msi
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

# Qt's own texts (context menus, standard dialogs) in Portuguese, looked for in "translations"
# beside the program. The catalogues are the same on every system, so the Linux host's are
# copied: the cross-built Qt has none of its own.
qt_translations=${RUV_QT_TRANSLATIONS:-/usr/share/qt6/translations}
mkdir -p "$stage/translations"
cp "$qt_translations/qtbase_pt_BR.qm" "$stage/translations/"

# The spell check's Portuguese (Brazil) dictionary (Debian's hunspell-pt-br, VERO: LGPL 3 or
# MPL), which the program looks for beside itself, and the licences of it and of Hunspell,
# which is linked into the program.
cp /usr/share/hunspell/pt_BR.aff /usr/share/hunspell/pt_BR.dic "$stage/"
cp /usr/share/doc/hunspell-pt-br/copyright "$stage/pt_BR-copyright.txt"
hunspell=$(bash "$here/hunspell.sh")
cp "$hunspell/share/COPYING.MPL" "$stage/hunspell-COPYING.MPL.txt"
cp "$hunspell/share/COPYING.LESSER" "$stage/hunspell-COPYING.LESSER.txt"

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

# Debian's MinGW runtime comes with its debug sections (most of libstdc++'s 24 MB); nobody
# debugs an agent's copy, so none of what ships keeps them.
before=$(du -sb "$stage" | cut -f1)
find "$stage" -type f \( -name '*.dll' -o -name '*.exe' \) -exec "$RUV_MINGW_TRIPLE-strip" --strip-unneeded {} +
after=$(du -sb "$stage" | cut -f1)
echo "Stripped: $((before / 1024)) KiB -> $((after / 1024)) KiB of program files"

makensis -V2 -DVERSION="$version" -DSTAGE="$stage" -DICON="$root/assets/windows/ruv-chat.ico" \
    -DOUTFILE="$setup" "$here/installer.nsi"
echo "Installer: $setup ($(du -h "$setup" | cut -f1))"

# Every file but the program, which installer.wxs names itself for its shortcut. wixl takes
# only paths relative to where its sources are, so all of them are put in the build folder.
cp "$here/installer.wxs" "$root/assets/windows/ruv-chat.ico" "$dir/"
(cd "$dir" && find stage -type f ! -path stage/ruv-chat.exe | sort |
    wixl-heat -p stage/ --var var.Stage --directory-ref INSTALLDIR --component-group StageFiles \
        --win64 >stage-files.wxs &&
    wixl -a x64 -D Win64=yes -D Version="$version" -D Stage=stage -D Icon=ruv-chat.ico \
        -o "$msi" installer.wxs stage-files.wxs)
echo "Installer: $msi ($(du -h "$msi" | cut -f1))"

bash "$here/smoke-test.sh" "$setup"
bash "$here/smoke-test.sh" "$msi"

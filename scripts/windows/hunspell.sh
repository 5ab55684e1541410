#!/usr/bin/env bash
# Builds Hunspell 1.7.1 for the Windows cross-build, once, from Debian's own source package:
# a static library (lib/libhunspell.a) and its headers (include/) in $RUV_HUNSPELL_ROOT
# (default ~/.cache/ruv-chat/hunspell-1.7.1-mingw), with its licence files in share/. Prints
# that folder, which build.sh hands to CMake. The library is ten C++ files and needs no
# configure step: they are compiled directly, RUV_JOBS at a time (a few seconds).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=scripts/windows/env.sh
source "$here/env.sh"
version=1.7.1
root=${RUV_HUNSPELL_ROOT:-~/.cache/ruv-chat/hunspell-$version-mingw}
if [ -f "$root/lib/libhunspell.a" ]; then
    echo "$root"
    exit 0
fi
work=$(mktemp -d "${TMPDIR:-/tmp}/ruv-hunspell.XXXXXX")
trap 'rm -rf "$work"' EXIT
debian_sources_enabled
# Unpacking needs dpkg-source (dpkg-dev, in packages.txt).
(cd "$work" && apt-get source "hunspell" >"$work/apt.log" 2>&1) ||
    { cat "$work/apt.log" >&2; echo "apt-get source hunspell failed" >&2; exit 1; }
source_dir=$work/hunspell-$version
[ -f "$source_dir/src/hunspell/hunspell.cxx" ] ||
    { echo "Debian's hunspell source is not version $version" >&2; exit 1; }

echo "Building Hunspell $version for Windows into $root" >&2
mkdir -p "$work/objects"
find "$source_dir/src/hunspell" -name '*.cxx' -print0 |
    xargs -0 -P "$RUV_JOBS" -I{} sh -c \
        "$RUV_MINGW_TRIPLE-g++-posix -O2 -DHUNSPELL_STATIC -DBUILDING_LIBHUNSPELL -w -c {} \
         -o \"$work/objects/\$(basename {} .cxx).o\""
built=$(mktemp -d "$(dirname "$root")/.hunspell.XXXXXX")
mkdir -p "$built/lib" "$built/include" "$built/share"
"$RUV_MINGW_TRIPLE-ar" rcs "$built/lib/libhunspell.a" "$work"/objects/*.o
cp "$source_dir"/src/hunspell/*.hxx "$source_dir"/src/hunspell/*.h "$built/include/"
cp "$source_dir/COPYING.MPL" "$source_dir/COPYING.LESSER" "$source_dir/COPYING" "$built/share/"
rm -rf "$root"
mv "$built" "$root"
echo "$root"

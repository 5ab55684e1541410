#!/usr/bin/env bash
# Proves the toolchain can be moved: a copy of it in another folder, with the original out of
# the way, cross-configures the app for Windows, and nothing configured names the original.
# As root the original is hidden only from the configure (a private mount namespace with an
# empty folder over it), so builds using it meanwhile are not disturbed; otherwise it is moved
# aside for those seconds.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=scripts/windows/env.sh
source "$here/env.sh"
original=$(cd "$RUV_WINDOWS_TOOLCHAIN" && pwd)
scratch=$(mktemp -d "${TMPDIR:-/tmp}/ruv-relocation.XXXXXX")
restore=""
hint="(a toolchain built before toolchain.sh made its toolchains movable: remove $RUV_WINDOWS_TOOLCHAIN, and it is unpacked or built anew)"
cleanup() {
    if [ -n "$restore" ]; then mv "$restore" "$original"; fi
    rm -rf "$scratch"
}
trap cleanup EXIT
cp -a "$original" "$scratch/moved-toolchain"
mkdir "$scratch/empty" "$scratch/build"
configure() {
    RUV_WINDOWS_TOOLCHAIN="$scratch/moved-toolchain" RUV_CONFIGURE_ONLY=1 \
        bash "$here/build.sh" "$scratch/build" >"$scratch/configure.log" 2>&1
}
if [ "$(id -u)" -eq 0 ] && unshare -m --propagation private true 2>/dev/null; then
    export -f configure
    export here scratch
    unshare -m --propagation private bash -c \
        "mount --bind '$scratch/empty' '$original' && configure" ||
        { cat "$scratch/configure.log" >&2; echo "relocation: $hint" >&2; exit 1; }
else
    restore="$original.relocation-test"
    mv "$original" "$restore"
    configure || { cat "$scratch/configure.log" >&2; echo "relocation: $hint" >&2; exit 1; }
    mv "$restore" "$original"
    restore=""
fi
cache=$scratch/build/CMakeCache.txt
grep -q '^set(CMAKE_SYSTEM_NAME "Windows")' "$scratch"/build/CMakeFiles/*/CMakeSystem.cmake ||
    { echo "relocation: the copy did not configure for Windows" >&2; exit 1; }
grep -q "^Qt6_DIR:PATH=$scratch/moved-toolchain/" "$cache" ||
    { echo "relocation: Qt was not found in the copy" >&2; exit 1; }
if grep -rlF "$original" "$scratch/build" >&2; then
    echo "relocation: the files above name the original toolchain $hint" >&2
    exit 1
fi
echo "relocation: a copy in $scratch configured for Windows without the original"

#!/usr/bin/env bash
# Cross-builds the app and its tests for Windows with the toolchain of toolchain.sh, into
# build-windows/, or into the folder given first with the CMake options given after it.
# RUV_BUILD_TARGETS (space-separated) builds only those targets, RUV_CONFIGURE_ONLY=1 none, and
# RUV_JOBS sets how many compile at once. The warnings are errors here
# too; the tools and benchmarks are left out (they are Linux developers' instruments).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=scripts/windows/env.sh
source "$here/env.sh"
cd "$here/../.."
if [ ! -f "$RUV_WINDOWS_TOOLCHAIN/complete" ]; then
    echo "No Windows toolchain in $RUV_WINDOWS_TOOLCHAIN: run scripts/windows/toolchain.sh" >&2
    exit 1
fi
dir=${1:-build-windows}
shift || true
# Hunspell, for the spell check, is not in the toolchain: it is built once beside it.
hunspell=$(bash "$here/hunspell.sh")
cmake -S . -B "$dir" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$RUV_WINDOWS_PREFIX/lib/cmake/Qt6/qt.toolchain.cmake" \
    -DCMAKE_BUILD_TYPE=Release "-DCMAKE_CXX_FLAGS_RELEASE=-O2 -DNDEBUG" -DRUV_WERROR=ON \
    -DRUV_TOOLS=OFF -DRUV_BENCH=OFF -DCMAKE_CROSSCOMPILING_EMULATOR="$here/wine-run.sh" \
    -DRUV_HUNSPELL_ROOT="$hunspell" "$@" >/dev/null
if [ "${RUV_CONFIGURE_ONLY:-0}" = "1" ]; then exit 0; fi
# shellcheck disable=SC2086
cmake --build "$dir" --parallel "$RUV_JOBS" ${RUV_BUILD_TARGETS:+--target $RUV_BUILD_TARGETS}

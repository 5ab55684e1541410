#!/usr/bin/env bash
# Configures and builds into build/, or into the folder given first with the CMake options
# given after it. RUV_BUILD_TARGETS (space-separated) builds only those targets; by default
# everything is built (app, tools, tests, benchmarks). RUV_JOBS (default: the number of cores)
# sets how many compile at once.
#
# The build is optimised without debug information: nothing here reads it, and it makes the
# objects and links several times larger. A build folder of your own can ask for it with
# -DCMAKE_BUILD_TYPE=RelWithDebInfo.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build}
shift || true
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release "-DCMAKE_CXX_FLAGS_RELEASE=-O2 -DNDEBUG" \
    -DRUV_WERROR=ON "$@" >/dev/null
# shellcheck disable=SC2086
cmake --build "$dir" --parallel "${RUV_JOBS:-$(nproc)}" ${RUV_BUILD_TARGETS:+--target $RUV_BUILD_TARGETS}

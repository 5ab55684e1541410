#!/usr/bin/env bash
# Configures and builds everything (app, tools, tests, benchmarks) into build/, or into the
# folder given first with the CMake options given after it.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build}
shift || true
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRUV_WERROR=ON "$@" >/dev/null
cmake --build "$dir"

#!/usr/bin/env bash
# Runs the cross-built tests (scripts/windows/build.sh) under Wine: widgets offscreen, no X
# server, in a throwaway Wine prefix whose registry and credential store are the real Windows
# code paths. Tests that talk to D-Bus services are not built for Windows. Arguments after the
# build folder go to ctest.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=scripts/windows/env.sh
source "$here/env.sh"
# shellcheck source=scripts/windows/wine-env.sh
source "$here/wine-env.sh"
cd "$here/../.."
dir=${1:-build-windows}
shift || true
# Windows takes its zone from the system, which Wine takes from the host's: the tests of local
# hours want one with daylight saving (tests/common/berlin_time.h).
export TZ=Europe/Berlin
wine_prefix_up
trap wine_prefix_down EXIT
wine_use_toolchain_dlls
ctest --test-dir "$dir" --output-on-failure --timeout 600 --parallel "$RUV_JOBS" "$@"

#!/usr/bin/env bash
# Installs what is needed, builds, and runs every check headless, stage by stage, printing how
# long each stage takes. The stages run cheapest and likeliest to fail first:
#   1. the build and the whole test suite;
#   2. the fuzz targets built with clang, replaying every committed input (scripts/fuzz.sh);
#   3. the same suite built with AddressSanitizer and UndefinedBehaviorSanitizer (build-asan/),
#      then the end-to-end session under LeakSanitizer;
#   4. the Windows stage (scripts/windows/stage.sh): the toolchain, unpacked from
#      ../shared/windows when none is built here, its relocation test, the cross-build, its tests
#      under Wine, and both installers with their smoke tests; on a machine with neither
#      toolchain nor packed one, a line saying how to build one;
#   5. every fuzz target for RUV_FUZZ_SECONDS seconds, as many at once as there are cores.
# Tests run in a private D-Bus session with an unlocked gnome-keyring (for the real secure
# store), an X server for the notification daemon, and widgets offscreen. RUV_JOBS (default:
# the number of cores) sets how many compiles and tests run at once in every stage.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "${RUV_SKIP_INSTALL:-0}" != "1" ]; then bash scripts/install-deps.sh; fi

started=$SECONDS
stage() {
    local name=$1 start=$SECONDS
    shift
    echo "=== $name"
    "$@"
    echo "=== $name: $((SECONDS - start)) s"
}

stage "build" bash scripts/build.sh
stage "tests" bash scripts/ctest-headless.sh build

RUV_FUZZ_SECONDS=0 stage "fuzz build and corpus replay" bash scripts/fuzz.sh

stage "sanitizer build" bash scripts/build.sh build-asan -DCMAKE_BUILD_TYPE=None \
    "-DCMAKE_CXX_FLAGS=-O1 -g1" -DRUV_SANITIZE=address,undefined -DRUV_BENCH=OFF
# Leaks are checked on the end-to-end session below, where third-party ones are told apart.
ASAN_OPTIONS=detect_leaks=0 \
    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    stage "tests under sanitizers" bash scripts/ctest-headless.sh build-asan
stage "leak check" bash scripts/leak-check.sh build-asan

stage "windows" bash scripts/windows/stage.sh

stage "fuzzing" bash scripts/fuzz.sh
echo "=== all stages: $((SECONDS - started)) s"

#!/usr/bin/env bash
# The Windows stage of scripts/test.sh: when the toolchain is built (toolchain.sh, once per
# machine), cross-builds the app and its tests, runs the tests under Wine and makes and
# smoke-tests the installer; otherwise says in one line that it was skipped.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=scripts/windows/env.sh
source "$here/env.sh"
if [ ! -f "$RUV_WINDOWS_TOOLCHAIN/complete" ]; then
    echo "Windows stage skipped: no toolchain in $RUV_WINDOWS_TOOLCHAIN (build it once with bash scripts/windows/toolchain.sh, about an hour on 2 cores)"
    exit 0
fi
step() {
    local name=$1 start=$SECONDS
    shift
    echo "--- windows $name"
    "$@"
    echo "--- windows $name: $((SECONDS - start)) s"
}
step "cross-build" bash "$here/build.sh" build-windows
step "tests under Wine" bash "$here/test.sh" build-windows
step "installer and smoke test" bash "$here/package.sh" build-windows

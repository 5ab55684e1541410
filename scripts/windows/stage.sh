#!/usr/bin/env bash
# The Windows stage of scripts/test.sh. The toolchain comes from $RUV_WINDOWS_TOOLCHAIN, or is
# unpacked there from the packed one beside the project (unpack-toolchain.sh). With it: the
# relocation test of the toolchain, the cross-build of the app and its tests, the tests under
# Wine, and both installers with their smoke tests. A machine with neither toolchain nor packed
# one is told how to build one, and the stage is skipped.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=scripts/windows/env.sh
source "$here/env.sh"
if ! windows_stage_possible; then
    echo "Windows stage skipped: no toolchain in $RUV_WINDOWS_TOOLCHAIN and none packed in $RUV_WINDOWS_SHARED." \
        "Build one with bash scripts/windows/toolchain.sh (about 4 minutes on 15 cores, an hour on 2;" \
        "it needs the release trees named there), or pack one built elsewhere with pack-toolchain.sh."
    exit 0
fi
step() {
    local name=$1 start=$SECONDS
    shift
    echo "--- windows $name"
    "$@"
    echo "--- windows $name: $((SECONDS - start)) s"
}
step "toolchain" bash "$here/unpack-toolchain.sh"
step "relocation test" bash "$here/relocation-test.sh"
step "cross-build" bash "$here/build.sh" build-windows
step "tests under Wine" bash "$here/test.sh" build-windows
step "installers and smoke tests" bash "$here/package.sh" build-windows

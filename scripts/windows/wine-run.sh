#!/usr/bin/env bash
# Runs one Windows program under Wine for ctest, its output passed on once it ends. Wine's
# background services (explorer, rpcss, ...) start from whichever program first needs them
# and inherit its output handles: on ctest's pipe they would keep ctest waiting for the end of
# that output until the last of them exits, long after the program itself.
set -u
out=$(mktemp "${TMPDIR:-/tmp}/ruv-wine-out.XXXXXX")
wine "$@" >"$out" 2>&1
status=$?
cat "$out"
rm -f "$out"
exit "$status"

#!/usr/bin/env bash
# An agent's whole session under LeakSanitizer, in the sanitizer build given (build-asan):
# add a server, open the account and a chat, send, close everything. Leaks inside the system's
# own libraries (fontconfig, GLib, D-Bus and the like, listed in tests/leak-suppressions.txt)
# are set aside; any other leak fails.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build-asan}
ASAN_OPTIONS=detect_leaks=1 \
    LSAN_OPTIONS="suppressions=$PWD/tests/leak-suppressions.txt:print_suppressions=1" \
    bash scripts/ctest-headless.sh "$dir" -R '^tst_token_safety$'

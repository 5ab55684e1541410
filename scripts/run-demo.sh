#!/usr/bin/env bash
# Installs what is needed, builds the app and the demo server (nothing else), starts the demo
# server on 127.0.0.1 and then the app. The demo server prints its address and token; register
# them in the app as a new server. A second run rebuilds only what changed.
set -euo pipefail
cd "$(dirname "$0")/.."

# The window needs a display: say how to get one before spending minutes on the build.
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
    echo "run-demo: no display found; run it from a desktop session, or on a virtual display with: xvfb-run -a bash scripts/run-demo.sh (Debian package xvfb)" >&2
    exit 2
fi

if [ "${RUV_SKIP_INSTALL:-0}" != "1" ]; then bash scripts/install-deps.sh; fi
RUV_BUILD_TARGETS="ruv-chat ruv-demo-server" bash scripts/build.sh

./build/tools/standin/ruv-demo-server --port "${RUV_DEMO_PORT:-3210}" --customer-messages 45 &
server=$!
trap 'kill $server 2>/dev/null || true' EXIT
sleep 1
./build/src/ruv-chat

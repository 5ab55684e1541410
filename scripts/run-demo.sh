#!/usr/bin/env bash
# Installs what is needed, builds, starts the demo server on 127.0.0.1 and then the app.
# The demo server prints its address and token; register them in the app as a new server.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "${RUV_SKIP_INSTALL:-0}" != "1" ]; then bash scripts/install-deps.sh; fi
bash scripts/build.sh

./build/tools/standin/ruv-demo-server --port "${RUV_DEMO_PORT:-3210}" --customer-messages 45 &
server=$!
trap 'kill $server 2>/dev/null || true' EXIT
sleep 1
./build/src/ruv-chat

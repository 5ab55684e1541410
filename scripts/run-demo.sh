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

# The app keeps servers only in the system's password vault (the Secret Service). Where this
# session has none (no session bus, as under a plain xvfb-run, or no keyring on it), the demo
# gets a private bus with a keyring of its own, unlocked with a password made for this run
# only: what is added in the app is forgotten when the demo ends, and nothing is left on disk.
has_vault() {
    local names
    [ -n "${DBUS_SESSION_BUS_ADDRESS:-}" ] || return 1
    for names in ListNames ListActivatableNames; do
        dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
            "org.freedesktop.DBus.$names" 2>/dev/null | grep -q '"org.freedesktop.secrets"' &&
            return 0
    done
    return 1
}
if has_vault; then
    ./build/src/ruv-chat
else
    echo "run-demo: no password vault in this session; the demo uses a private keyring, forgotten when it ends"
    vault=$(mktemp -d)
    trap 'kill $server 2>/dev/null || true; rm -rf "$vault"' EXIT
    # shellcheck disable=SC2016
    dbus-run-session -- sh -c '
      head -c 24 /dev/urandom | base64 |
          XDG_DATA_HOME="$1" gnome-keyring-daemon --unlock --components=secrets >/dev/null
      exec ./build/src/ruv-chat
    ' sh "$vault"
fi

#!/usr/bin/env bash
# Runs the tests of one build folder headless, with a scratch home: a private D-Bus session
# with an unlocked gnome-keyring (the real secure store), an X server for the notification
# daemon, and widgets offscreen. Extra arguments go to ctest. Tests run as many at once as there
# are cores (RUV_JOBS): most of a widget test's time is spent waiting for replies and timers.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=$1
shift
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export XDG_DATA_HOME="$scratch/data" XDG_CONFIG_HOME="$scratch/config" XDG_CACHE_HOME="$scratch/cache"
export XDG_RUNTIME_DIR="$scratch/run" HOME="$scratch/home"
mkdir -p "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$XDG_RUNTIME_DIR" "$HOME"
chmod 700 "$XDG_RUNTIME_DIR"

xvfb-run -a dbus-run-session -- sh -c '
  printf %s ci-pass | gnome-keyring-daemon --unlock --components=secrets >/dev/null
  dir=$1
  shift
  ctest --test-dir "$dir" --output-on-failure --timeout 600 "$@"
' sh "$dir" --parallel "${RUV_JOBS:-$(nproc)}" "$@"

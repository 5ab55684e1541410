#!/usr/bin/env bash
# Draws the README's pictures of the screens into docs/screenshots (offscreen, no display).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
./build/tools/screenshots/ruv-screenshots docs/screenshots

#!/usr/bin/env bash
# Installs the Debian 12 packages that building, running and testing RUV CHAT need
# (listed one per line in scripts/debian-packages.txt).
set -euo pipefail
cd "$(dirname "$0")/.."
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
$SUDO apt-get update
# shellcheck disable=SC2046
$SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends \
  $(grep -v '^#' scripts/debian-packages.txt)

#!/usr/bin/env bash
# Installs the Debian 12 packages that building, running and testing RUV CHAT need
# (listed one per line in scripts/debian-packages.txt), and those of the Windows stage
# (scripts/windows/packages.txt) where its toolchain is built.
set -euo pipefail
cd "$(dirname "$0")/.."
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
$SUDO apt-get update
# shellcheck disable=SC2046
$SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends \
  $(grep -v '^#' scripts/debian-packages.txt)
# Where the Windows toolchain is built, the Windows stage also needs MinGW, Wine and NSIS.
# shellcheck source=scripts/windows/env.sh
source scripts/windows/env.sh
if [ -f "$RUV_WINDOWS_TOOLCHAIN/complete" ]; then
  # shellcheck disable=SC2046
  $SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends \
    $(grep -v '^#' scripts/windows/packages.txt)
fi

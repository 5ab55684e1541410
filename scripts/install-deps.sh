#!/usr/bin/env bash
# Installs the Debian 12 packages that building, running and testing RUV CHAT need (listed one
# per line in scripts/debian-packages.txt); those of the Windows stage (scripts/windows/
# packages.txt) too when that stage will run, that is when its toolchain is built or packed
# beside the project; and with --windows-toolchain, also what building a toolchain needs.
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=scripts/windows/env.sh
source scripts/windows/env.sh
lists=(scripts/debian-packages.txt)
if [ "${1:-}" = "--windows-toolchain" ]; then
    lists+=(scripts/windows/packages.txt scripts/windows/toolchain-packages.txt)
elif windows_stage_possible; then
    lists+=(scripts/windows/packages.txt)
fi
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
$SUDO apt-get update
# shellcheck disable=SC2046
$SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends \
  $(cat "${lists[@]}" | grep -v '^#')

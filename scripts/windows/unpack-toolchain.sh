#!/usr/bin/env bash
# Puts the packed toolchain of $RUV_WINDOWS_SHARED (pack-toolchain.sh made it) in place at
# $RUV_WINDOWS_TOOLCHAIN, after checking it against its sha256, unless a complete toolchain is
# there already. An unfinished one (an interrupted toolchain.sh) is replaced.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=scripts/windows/env.sh
source "$here/env.sh"
if [ -f "$RUV_WINDOWS_TOOLCHAIN/complete" ]; then
    exit 0
fi
archive=$RUV_WINDOWS_SHARED/windows-toolchain.tar.xz
if [ ! -f "$archive" ]; then
    echo "No Windows toolchain in $RUV_WINDOWS_TOOLCHAIN and none packed at $archive" >&2
    exit 1
fi
(cd "$RUV_WINDOWS_SHARED" && sha256sum -c --quiet windows-toolchain.tar.xz.sha256) ||
    { echo "$archive does not match its sha256: not unpacked" >&2; exit 1; }
parent=$(dirname "$RUV_WINDOWS_TOOLCHAIN")
mkdir -p "$parent"
unpacked=$(mktemp -d "$parent/.windows-toolchain.XXXXXX")
trap 'rm -rf "$unpacked"' EXIT
tar -xJf "$archive" -C "$unpacked"
[ -f "$unpacked/windows-toolchain/complete" ] ||
    { echo "$archive holds no complete toolchain" >&2; exit 1; }
rm -rf "$RUV_WINDOWS_TOOLCHAIN"
mv "$unpacked/windows-toolchain" "$RUV_WINDOWS_TOOLCHAIN"
echo "Windows toolchain unpacked from $archive into $RUV_WINDOWS_TOOLCHAIN"

#!/usr/bin/env bash
# Packs the complete toolchain of toolchain.sh into windows-toolchain.tar.xz (in the folder
# given, the current one by default) with its .sha256 beside it: what $RUV_WINDOWS_SHARED holds
# for machines that should not spend an hour building one. One top folder, windows-toolchain/,
# whatever the toolchain's own folder is called; owners and order fixed, so that packing the
# same files twice gives the same archive.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=scripts/windows/env.sh
source "$here/env.sh"
out=$(cd "${1:-.}" && pwd)
if [ ! -f "$RUV_WINDOWS_TOOLCHAIN/complete" ]; then
    echo "No complete toolchain in $RUV_WINDOWS_TOOLCHAIN: run toolchain.sh first" >&2
    exit 1
fi
name=$(basename "$RUV_WINDOWS_TOOLCHAIN")
tar -C "$(dirname "$RUV_WINDOWS_TOOLCHAIN")" --sort=name --owner=0 --group=0 --numeric-owner \
    --mtime=@0 --transform "s|^$name|windows-toolchain|" -cf - "$name" |
    xz -9 -T "$RUV_JOBS" >"$out/windows-toolchain.tar.xz"
(cd "$out" && sha256sum windows-toolchain.tar.xz >windows-toolchain.tar.xz.sha256)
echo "Packed: $out/windows-toolchain.tar.xz ($(du -h "$out/windows-toolchain.tar.xz" | cut -f1))"

# Shared by the Windows scripts: where the toolchain lives, where a ready one and the sources
# to build one come from, and how Wine runs our programs.
# shellcheck shell=bash
RUV_WINDOWS_TOOLCHAIN=${RUV_WINDOWS_TOOLCHAIN:-~/.cache/ruv-chat/windows-toolchain}
RUV_WINDOWS_PREFIX=$RUV_WINDOWS_TOOLCHAIN/qt6
# A packed toolchain (pack-toolchain.sh) with its checksum, and the upstream release trees
# toolchain.sh builds from; every developer and CI have this folder beside the project.
RUV_WINDOWS_SHARED=${RUV_WINDOWS_SHARED:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)/../shared/windows}
RUV_MINGW_TRIPLE=x86_64-w64-mingw32
# The MinGW runtime DLLs (libstdc++, libgcc, winpthread) the programs load.
RUV_MINGW_RUNTIME_DIRS=("/usr/lib/gcc/$RUV_MINGW_TRIPLE/12-posix" "/usr/$RUV_MINGW_TRIPLE/lib")
# How many jobs builds and tests run at once, here as in the Linux stages.
RUV_JOBS=${RUV_JOBS:-$(nproc)}
export RUV_WINDOWS_TOOLCHAIN RUV_WINDOWS_PREFIX RUV_WINDOWS_SHARED RUV_MINGW_TRIPLE RUV_JOBS

# Whether the Windows stage has what it needs: a complete toolchain, or a packed one to unpack.
windows_stage_possible() {
    [ -f "$RUV_WINDOWS_TOOLCHAIN/complete" ] || [ -f "$RUV_WINDOWS_SHARED/windows-toolchain.tar.xz" ]
}

# Lets apt-get source fetch Debian's source packages: adds a deb-src entry for the same archive
# as the deb one, when there is none yet.
debian_sources_enabled() {
    if ! grep -rqs '^Types: deb-src\|^deb-src ' /etc/apt/sources.list /etc/apt/sources.list.d/; then
        echo "Adding a deb-src entry for Debian's sources" >&2
        sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources \
            >/etc/apt/sources.list.d/ruv-deb-src.sources
        apt-get update >/dev/null
    fi
}

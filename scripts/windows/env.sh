# Shared by the Windows scripts: where the toolchain lives and how Wine runs our programs.
# shellcheck shell=bash
RUV_WINDOWS_TOOLCHAIN=${RUV_WINDOWS_TOOLCHAIN:-~/.cache/ruv-chat/windows-toolchain}
RUV_WINDOWS_PREFIX=$RUV_WINDOWS_TOOLCHAIN/qt6
RUV_MINGW_TRIPLE=x86_64-w64-mingw32
# The MinGW runtime DLLs (libstdc++, libgcc, winpthread) the programs load.
RUV_MINGW_RUNTIME_DIRS=("/usr/lib/gcc/$RUV_MINGW_TRIPLE/12-posix" "/usr/$RUV_MINGW_TRIPLE/lib")
export RUV_WINDOWS_TOOLCHAIN RUV_WINDOWS_PREFIX RUV_MINGW_TRIPLE

#!/usr/bin/env bash
# Builds the Windows (x86-64) toolchain the cross-build links against, once, into
# $RUV_WINDOWS_TOOLCHAIN (default ~/.cache/ruv-chat/windows-toolchain), outside the repo:
#   - Qt 6.4.2 qtbase, qtshadertools and qtmultimedia (Windows Media Foundation backend) from
#     Debian's own source packages (apt-get source; a deb-src entry is added when missing),
#     compiled with Debian's MinGW-w64 compilers; the host Qt of the same version runs the tools;
#   - qtwebsockets and qthttpserver 6.4.2 and QCoro 0.8.0 from their release sources: a folder
#     named by RUV_QTWEBSOCKETS_SRC / RUV_QTHTTPSERVER_SRC / RUV_QCORO_SRC, or else the release
#     trees in $RUV_WINDOWS_SHARED/sources (checked against its SHA256SUMS).
# Each module leaves a stamp, so an interrupted run resumes at the module it stopped in (and
# within it, from its build folder), and a complete toolchain is left alone. Patches applied to
# the sources are in patches/. Each module's configure and build logs stay, compressed, in
# logs/. The finished toolchain can be moved, or packed (pack-toolchain.sh) and unpacked
# anywhere: nothing a configure reads holds the folder's own path.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=scripts/windows/env.sh
source "$here/env.sh"

if [ -f "$RUV_WINDOWS_TOOLCHAIN/complete" ]; then
    echo "Windows toolchain present in $RUV_WINDOWS_TOOLCHAIN"
    exit 0
fi
if [ "${RUV_SKIP_INSTALL:-0}" != "1" ]; then bash "$here/../install-deps.sh" --windows-toolchain; fi

qt_version=6.4.2
qcoro_version=0.8.0
work=$RUV_WINDOWS_TOOLCHAIN/work
prefix=$RUV_WINDOWS_PREFIX
mkdir -p "$work" "$prefix"
started=$SECONDS

# Progress goes to stderr: some steps run inside $(...), whose output is a path.
step() { echo "=== windows toolchain: $* ($((SECONDS - started)) s so far)" >&2; }

logs=$RUV_WINDOWS_TOOLCHAIN/logs
mkdir -p "$logs"

# The toolchain file is copied next to the prefix: Qt records its path, and every later
# configure (our modules, the app) chain-loads it from there. It finds the prefix beside itself.
# shellcheck disable=SC2016
sed '1i set(RUV_WINDOWS_PREFIX "${CMAKE_CURRENT_LIST_DIR}/qt6")' "$here/mingw-toolchain.cmake" \
    >"$RUV_WINDOWS_TOOLCHAIN/mingw-toolchain.cmake"

# qtbase writes the absolute path of the toolchain file it was configured with into the one it
# installs; the line is made relative to where that file sits, four folders below the copy.
relocatable_qt_toolchain() {
    local file=$prefix/lib/cmake/Qt6/qt.toolchain.cmake
    # shellcheck disable=SC2016
    sed -i 's|^set(__qt_initially_configured_toolchain_file "[^"]*")$|get_filename_component(__qt_initially_configured_toolchain_file "${CMAKE_CURRENT_LIST_DIR}/../../../../mingw-toolchain.cmake" ABSOLUTE)|' "$file"
    if grep -qF "$RUV_WINDOWS_TOOLCHAIN" "$file"; then
        echo "$file still names $RUV_WINDOWS_TOOLCHAIN" >&2
        exit 1
    fi
}

debian_source() { # package: unpacks Debian's source package into $work/debian/, once
    local package=$1
    mkdir -p "$work/debian"
    if ! compgen -G "$work/debian/$package-$qt_version*/" >/dev/null; then
        debian_sources_enabled
        (cd "$work/debian" && apt-get source "$package" >/dev/null 2>&1) ||
            { echo "apt-get source $package failed" >&2; exit 1; }
    fi
    compgen -G "$work/debian/$package-$qt_version*/" | head -n 1
}

upstream_source() { # name folder-given archive: a release tree, given or unpacked from shared
    local name=$1 given=$2 archive=$RUV_WINDOWS_SHARED/sources/$3
    if [ -n "$given" ]; then
        echo "$given"
        return
    fi
    if [ ! -f "$archive" ]; then
        echo "No source for $name: set its RUV_*_SRC variable to a release tree, or provide $archive" >&2
        exit 1
    fi
    mkdir -p "$work/upstream/$name"
    if [ ! -f "$work/upstream/$name/CMakeLists.txt" ]; then
        (cd "$RUV_WINDOWS_SHARED/sources" && grep -F " $3" SHA256SUMS | sha256sum -c --quiet) ||
            { echo "$archive does not match its SHA256SUMS" >&2; exit 1; }
        tar -xJf "$archive" --strip-components=1 -C "$work/upstream/$name"
    fi
    echo "$work/upstream/$name"
}

prepare() { # name source: a private copy of the sources with our patches applied
    local name=$1 source=$2 copy=$work/src/$1
    rm -rf "$copy"
    mkdir -p "$copy"
    cp -a "$source/." "$copy/"
    for patch in "$here"/patches/"$name"-*.patch; do
        [ -e "$patch" ] || continue
        patch -s -p1 -d "$copy" <"$patch"
    done
    echo "$copy"
}

module() { # name source cmake-options...: configure, build and install one module, once
    local name=$1 source=$2
    shift 2
    if [ -f "$RUV_WINDOWS_TOOLCHAIN/stamps/$name" ]; then
        step "$name already built"
        return
    fi
    local start=$SECONDS copy=$work/src/$name
    if [ ! -d "$copy" ] || [ ! -d "$work/build/$name" ]; then
        step "$name: preparing"
        copy=$(prepare "$name" "$source")
        rm -rf "$work/build/$name"
    fi
    step "$name: configuring"
    cmake -S "$copy" -B "$work/build/$name" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$prefix" "$@" >>"$logs/$name-configure.log" 2>&1 ||
        { tail -n 40 "$logs/$name-configure.log" >&2; exit 1; }
    step "$name: building"
    cmake --build "$work/build/$name" --parallel "$RUV_JOBS" >>"$logs/$name-build.log" 2>&1 ||
        { grep -m 20 -B2 -A10 'error' "$logs/$name-build.log" >&2 || tail -n 40 "$logs/$name-build.log" >&2; exit 1; }
    cmake --install "$work/build/$name" >/dev/null
    if [ "$name" = qtbase ]; then relocatable_qt_toolchain; fi
    xz -f "$logs/$name-configure.log" "$logs/$name-build.log"
    rm -rf "$work/build/$name" "$copy"
    mkdir -p "$RUV_WINDOWS_TOOLCHAIN/stamps"
    touch "$RUV_WINDOWS_TOOLCHAIN/stamps/$name"
    step "$name: done in $((SECONDS - start)) s"
}

qt_module() { # name source options...: a Qt module on top of the cross-built qtbase
    local name=$1 source=$2
    shift 2
    module "$name" "$source" -DCMAKE_TOOLCHAIN_FILE="$prefix/lib/cmake/Qt6/qt.toolchain.cmake" "$@"
}

# qtbase: shared release libraries, Schannel for TLS (no OpenSSL to ship), everything else it
# needs bundled, and no OpenGL (the app paints with the raster engine).
module qtbase "$(debian_source qt6-base)" \
    -DCMAKE_TOOLCHAIN_FILE="$RUV_WINDOWS_TOOLCHAIN/mingw-toolchain.cmake" \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DBUILD_SHARED_LIBS=ON -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF \
    -DFEATURE_dbus=ON -DFEATURE_dbus_linked=OFF -DFEATURE_schannel=ON -DFEATURE_openssl=OFF \
    -DFEATURE_system_zlib=OFF -DFEATURE_system_png=OFF -DFEATURE_system_jpeg=OFF \
    -DFEATURE_system_pcre2=OFF -DFEATURE_system_harfbuzz=OFF -DFEATURE_system_freetype=OFF \
    -DFEATURE_system_doubleconversion=OFF -DFEATURE_icu=OFF -DFEATURE_glib=OFF \
    -DFEATURE_zstd=OFF -DFEATURE_sql=OFF -DFEATURE_printsupport=OFF -DFEATURE_vulkan=OFF \
    -DFEATURE_tabletevent=OFF -DINPUT_opengl=no -DFEATURE_direct2d=OFF

qt_module qtshadertools "$(debian_source qt6-shadertools)"

# Debian's MinGW names the Media Foundation libraries in lower case, where FindWMF looks for
# Windows' spelling.
mingw_lib=/usr/$RUV_MINGW_TRIPLE/lib
qt_module qtmultimedia "$(debian_source qt6-multimedia)" \
    -DFEATURE_ffmpeg=OFF -DFEATURE_gstreamer=OFF \
    -DWMF_MF_LIBRARY="$mingw_lib/libmf.a" -DWMF_MFUUID_LIBRARY="$mingw_lib/libmfuuid.a" \
    -DWMF_MFPLAT_LIBRARY="$mingw_lib/libmfplat.a" -DWMF_MFCORE_LIBRARY="$mingw_lib/libmfcore.a" \
    -DWMF_PROPSYS_LIBRARY="$mingw_lib/libpropsys.a"

qt_module qtwebsockets "$(upstream_source qtwebsockets "${RUV_QTWEBSOCKETS_SRC:-}" \
    "qtwebsockets-everywhere-src-$qt_version-gittag.tar.xz")"
qt_module qthttpserver "$(upstream_source qthttpserver "${RUV_QTHTTPSERVER_SRC:-}" \
    "qthttpserver-everywhere-src-$qt_version-gittag.tar.xz")"

# QCoro: the components the app uses, without its examples and tests.
qt_module qcoro "$(upstream_source qcoro "${RUV_QCORO_SRC:-}" "qcoro-$qcoro_version-gittag.tar.xz")" \
    -DUSE_QT_VERSION=6 -DQCORO_BUILD_EXAMPLES=OFF -DBUILD_TESTING=OFF \
    -DQCORO_WITH_QML=OFF -DQCORO_WITH_QTQUICK=OFF -DQCORO_WITH_QTDBUS=OFF

rm -rf "$work"
touch "$RUV_WINDOWS_TOOLCHAIN/complete"
# What the app's configure reads must not hold this folder's path (Qt's pkg-config and qmake
# files still do; nothing here uses them): proved on a moved copy.
bash "$here/relocation-test.sh" || { rm -f "$RUV_WINDOWS_TOOLCHAIN/complete"; exit 1; }
step "complete: $(du -sh "$prefix" | cut -f1) in $prefix"

# Sourced after env.sh: a throwaway Wine prefix with no display (Wine's null graphics driver)
# in which Windows programs of the cross-build run. Call wine_prefix_up first and
# wine_prefix_down when done (it also removes the prefix).
# shellcheck shell=bash

wine_prefix_up() {
    WINEPREFIX=$(mktemp -d "${TMPDIR:-/tmp}/ruv-wine.XXXXXX")
    # No Mono or Gecko download prompts; no Wine chatter in the test output.
    export WINEPREFIX WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
    # Wine passes no QT_* variable to the program; WINE<NAME> reaches it as <NAME>.
    export WINEQT_QPA_PLATFORM=offscreen WINEQT_FORCE_STDERR_LOGGING=1
    # Offscreen, Qt on Windows reads fonts from one folder (Wine maps Z: to /): the same
    # DejaVu faces the Linux tests measure.
    export WINEQT_QPA_FONTDIR=Z:/usr/share/fonts/truetype/dejavu
    wineboot --init >/dev/null 2>&1
    wine reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f >/dev/null 2>&1
    wineserver -w
}

# Where the cross-built Qt and the MinGW runtime are found, for programs not yet packaged.
wine_use_toolchain_dlls() {
    local dirs="$RUV_WINDOWS_PREFIX/bin" dir
    for dir in "${RUV_MINGW_RUNTIME_DIRS[@]}"; do dirs="$dirs;$dir"; done
    export WINEPATH="$dirs"
}

wine_prefix_down() {
    wineserver -k 2>/dev/null || true
    rm -rf "$WINEPREFIX"
}

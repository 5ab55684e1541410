#!/usr/bin/env bash
# Measures RUV CHAT's start-up, memory, list scaling, idle CPU and live-message latency on this
# machine, in one run, and writes docs/PERFORMANCE.md. Usage: bash bench/perf-report.sh
#
# Settings (environment): RUV_PERF_BUILD  build folder (default: build, or build-perf when
# build is not an optimised build with the benchmarks; configured as RelWithDebInfo when it does
# not exist yet), RUV_PERF_RUNS  runs of each start-up figure
# (default 7), RUV_PERF_IDLE_SECONDS  length of the idle window (default 60), RUV_PERF_OUT
# the report (default docs/PERFORMANCE.md).
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD=${RUV_PERF_BUILD:-$ROOT/build}
RUNS=${RUV_PERF_RUNS:-7}
IDLE_SECONDS=${RUV_PERF_IDLE_SECONDS:-60}
OUT=${RUV_PERF_OUT:-$ROOT/docs/PERFORMANCE.md}
TARGETS=(bench_floor bench_floor_text bench_server bench_app bench_live_bubble bench_conversation_list
         bench_chat_timeline bench_round_trips)

# A build without the benchmarks, with a sanitizer or without optimisation measures something
# else: such a folder is left alone and a build of our own is used.
cached() { sed -n "s/^$1:[A-Z]*=//p" "$BUILD/CMakeCache.txt" 2>/dev/null; }
if [ -f "$BUILD/CMakeCache.txt" ] && { [ "$(cached RUV_BENCH)" = OFF ] || [ -n "$(cached RUV_SANITIZE)" ] ||
    ! [[ "$(cached CMAKE_BUILD_TYPE)" =~ ^(RelWithDebInfo|Release)$ ]]; }; then
    BUILD=$ROOT/build-perf
fi
if [ ! -f "$BUILD/build.ninja" ]; then
    cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRUV_BENCH=ON
fi
ninja -C "$BUILD" "${TARGETS[@]}"
BUILD_TYPE=$(sed -n 's/^CMAKE_BUILD_TYPE:STRING=//p' "$BUILD/CMakeCache.txt")
BIN=$BUILD/bench

# The same conditions for every run: no display, no desktop session to talk to.
export QT_QPA_PLATFORM=offscreen
unset DBUS_SESSION_BUS_ADDRESS
WORK=$(mktemp -d)
export XDG_RUNTIME_DIR=$WORK/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
SERVER_PID=
cleanup() {
    if [ -n "$SERVER_PID" ]; then kill "$SERVER_PID" 2>/dev/null || true; fi
    rm -rf "$WORK"
}
trap cleanup EXIT

LOAD_START=$(cut -d' ' -f1-3 /proc/loadavg)
STARTED=$(date -u '+%Y-%m-%d %H:%M UTC')
echo "Measuring (load average $LOAD_START)..."

# The number after "label" on the line that holds it, from a file.
figure() { grep -F -- "$2" "$1" | head -n1 | sed -E "s/.*$2[^0-9-]*(-?[0-9.]+).*/\1/"; }
median() { sort -n | awk '{ v[NR] = $1 } END { if (NR == 0) print "n/a"; else if (NR % 2) print v[(NR + 1) / 2]; else printf "%.1f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
# Runs a program with the moment of its launch, so that it can count from there.
launch() { RUV_BENCH_T0=$EPOCHREALTIME "$@"; }

"$BIN/bench_server" "$WORK/server.json" >"$WORK/server.log" 2>&1 &
SERVER_PID=$!
for _ in $(seq 1 200); do [ -s "$WORK/server.json" ] && break; sleep 0.05; done
[ -s "$WORK/server.json" ] || { echo "The stand-in server did not come up" >&2; exit 1; }
CONVERSATIONS=$(sed -n 's/.*"conversations": *\([0-9]*\).*/\1/p' "$WORK/server.json")

# One warm-up of each, so that every measured run finds the libraries in the page cache.
launch "$BIN/bench_floor" >/dev/null
launch "$BIN/bench_floor_text" >/dev/null
launch "$BIN/bench_app" "$WORK/server.json" start >/dev/null

: >"$WORK/floor_ms"; : >"$WORK/floor_kb"; : >"$WORK/text_ms"; : >"$WORK/text_kb"
: >"$WORK/app_ms"; : >"$WORK/app_kb"
for run in $(seq 1 "$RUNS"); do
    launch "$BIN/bench_floor" >"$WORK/floor.$run"
    launch "$BIN/bench_floor_text" >"$WORK/text.$run"
    launch "$BIN/bench_app" "$WORK/server.json" start >"$WORK/app.$run"
    figure "$WORK/floor.$run" "first paint:" >>"$WORK/floor_ms"
    figure "$WORK/floor.$run" "peak RSS:" >>"$WORK/floor_kb"
    figure "$WORK/text.$run" "first paint:" >>"$WORK/text_ms"
    figure "$WORK/text.$run" "peak RSS:" >>"$WORK/text_kb"
    figure "$WORK/app.$run" "first painted conversation list:" >>"$WORK/app_ms"
    figure "$WORK/app.$run" "peak RSS at that point:" >>"$WORK/app_kb"
done
FLOOR_MS=$(median <"$WORK/floor_ms")
FLOOR_KB=$(median <"$WORK/floor_kb")
TEXT_MS=$(median <"$WORK/text_ms")
TEXT_KB=$(median <"$WORK/text_kb")
APP_MS=$(median <"$WORK/app_ms")
APP_KB=$(median <"$WORK/app_kb")

: >"$WORK/chat_kb"
for run in 1 2 3; do
    "$BIN/bench_app" "$WORK/server.json" chat >"$WORK/chat.$run"
    grep -F "chat open with" "$WORK/chat.$run" | sed -E 's/.*peak RSS ([0-9]+) KB.*/\1/' >>"$WORK/chat_kb"
done
CHAT_KB=$(median <"$WORK/chat_kb")
CHAT_LINE=$(grep -F "chat open with" "$WORK/chat.1" || echo "chat did not open")

echo "Idle window of $IDLE_SECONDS s..."
"$BIN/bench_app" "$WORK/server.json" idle "$IDLE_SECONDS" >"$WORK/idle"
IDLE_PCT=$(figure "$WORK/idle" "with the cable connected:")

"$BIN/bench_live_bubble" >"$WORK/live" 2>&1
LIVE_MS=$(figure "$WORK/live" "frame received to painted: median")
LIVE_UPPER=$(figure "$WORK/live" "server broadcast to painted: median")

"$BIN/bench_conversation_list" 20 1000 10000 >"$WORK/list"
"$BIN/bench_round_trips" >"$WORK/trips" 2>&1
TRIPS_LIST=$(figure "$WORK/trips" "start-up to the first painted list:")
TRIPS_LIST_N=$(sed -n 's/^start-up to the first painted list: .* ms, \([0-9]*\) sequential.*/\1/p' "$WORK/trips")
TRIPS_CHAT=$(figure "$WORK/trips" "click to the first painted messages:")
TRIPS_CHAT_N=$(sed -n 's/^click to the first painted messages: .* ms, \([0-9]*\) sequential.*/\1/p' "$WORK/trips")
"$BIN/bench_chat_timeline" 20 1000 10000 50000 >"$WORK/timeline"

kill "$SERVER_PID" 2>/dev/null || true
SERVER_PID=
LOAD_END=$(cut -d' ' -f1-3 /proc/loadavg)

# A figure of a scaling table: the number after "key" in the block that starts "head: n".
scaled() { awk -v n="$2" -v key="$3" -v head="$4" '
    /^[^ ]/ { inside = ($0 == head ": " n); next }
    inside && index($0, key) { s = substr($0, index($0, key)); sub(/^[^:]*: /, "", s); print s + 0; exit }' "$1"; }
# Met when each live append is at most 16 ms and the longer timelines' within 1.5 x the 1 000's.
append_verdict() { awk -v a="$1" -v b="$2" -v c="$3" 'BEGIN {
    if (a == "" || b == "" || c == "") { print "not measured"; exit }
    print (a <= 16 && b <= 16 && c <= 16 && b <= 1.5 * a && c <= 1.5 * a) ? "met" : "missed" }'; }
verdict() { awk -v a="$1" -v b="$2" 'BEGIN { if (a == "" || a == "n/a") print "not measured"; else if (a + 0 <= b + 0) print "met"; else print "missed" }'; }

# No Qt client that draws text can start as fast as an empty window: the target is against the
# window that shows one line of text with the network modules loaded.
START_LIMIT=$(awk -v f="$TEXT_MS" 'BEGIN { printf "%.1f", 1.5 * f }')
# The start-up figures as multiples of the floor.
# A figure as a multiple of another: times FIGURE OF.
times() { awk -v a="$1" -v f="$2" 'BEGIN { if (f + 0 > 0 && a != "n/a") printf "%.2f", a / f; else print "n/a" }'; }
times_floor() { times "$1" "$FLOOR_MS"; }
times_text() { times "$1" "$TEXT_MS"; }
MEMORY_LIMIT=$(( ${FLOOR_KB%.*} + 25 * 1024 ))
CPU_MODEL=$(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -n1)
CORES=$(nproc)

{
    echo "# Performance"
    echo
    echo "Measured $STARTED on one machine in one run of \`bash bench/perf-report.sh\`"
    echo "($BUILD_TYPE build, Qt's offscreen platform, the stand-in server on loopback)."
    echo
    echo "- CPU: ${CPU_MODEL:-unknown}, $CORES cores"
    echo "- Load average (1, 5, 15 min): $LOAD_START at the start, $LOAD_END at the end"
    echo "- Start-up figures: median of $RUNS runs each, floor, text floor and app runs interleaved"
    echo
    echo "| Figure | Target | Result | |"
    echo "|---|---|---|---|"
    echo "| Floor: a Qt Widgets window, process start to first paint | — | $FLOOR_MS ms, peak RSS $FLOOR_KB KB | |"
    echo "| Text floor: the same window showing one line of text, with Qt's HTTP, websocket and D-Bus modules loaded | — | $TEXT_MS ms ($(times_floor "$TEXT_MS") × floor), peak RSS $TEXT_KB KB | |"
    echo "| Cold start to the first painted conversation list ($CONVERSATIONS conversations) | ≤ 1.5 × text floor = $START_LIMIT ms | $APP_MS ms ($(times_floor "$APP_MS") × floor, $(times_text "$APP_MS") × text floor), peak RSS $APP_KB KB | $(verdict "$APP_MS" "$START_LIMIT") |"
    echo "| Memory with the account and a 200-message chat open (peak RSS) | ≤ floor + 25 MB = $MEMORY_LIMIT KB | $CHAT_KB KB | $(verdict "$CHAT_KB" "$MEMORY_LIMIT") |"
    echo "| Idle CPU over $IDLE_SECONDS s, conversation list open, cable connected | ≤ 0.5 % of one core | $IDLE_PCT % | $(verdict "$IDLE_PCT" 0.5) |"
    echo "| A server 150 ms away: start-up to the first painted list / click to the first painted messages | one round trip each | $TRIPS_LIST ms ($TRIPS_LIST_N) / $TRIPS_CHAT ms ($TRIPS_CHAT_N) | $(verdict "$TRIPS_LIST_N" 1) / $(verdict "$TRIPS_CHAT_N" 1) |"
    echo "| Live bubble: cable frame received to painted bubble (median) | ≤ 16 ms | $LIVE_MS ms (server broadcast to painted: $LIVE_UPPER ms) | $(verdict "$LIVE_MS" 16) |"
    for n in 20 1000 10000; do
        open=$(scaled "$WORK/list" "$n" "opening" conversations)
        step=$(scaled "$WORK/list" "$n" "scroll step" conversations)
        echo "| Conversation list, $n rows: opening / one scroll step | ≤ 150 ms / ≤ 4 ms | $open ms / $step ms | $(verdict "$open" 150) / $(verdict "$step" 4) |"
    done
    for n in 20 1000 10000; do
        open=$(scaled "$WORK/timeline" "$n" "opening" messages)
        step=$(scaled "$WORK/timeline" "$n" "scroll step" messages)
        echo "| Chat timeline, $n rows: opening / one scroll step | ≤ 150 ms / ≤ 4 ms | $open ms / $step ms | $(verdict "$open" 150) / $(verdict "$step" 4) |"
    done
    append_1k=$(scaled "$WORK/timeline" 1000 "live message appended" messages)
    append_10k=$(scaled "$WORK/timeline" 10000 "live message appended" messages)
    append_50k=$(scaled "$WORK/timeline" 50000 "live message appended" messages)
    echo "| Chat timeline: a live message appended and repainted at 1 000 / 10 000 / 50 000 rows | ≤ 16 ms, 10 000 and 50 000 within 1.5 × the 1 000 | $append_1k ms / $append_10k ms / $append_50k ms | $(append_verdict "$append_1k" "$append_10k" "$append_50k") |"
    echo
    echo "Opening is data in hand to the first painted view (model built, view shown and painted);"
    echo "a scroll step is 40 px, repainted. A scroll step of 0 means every row fits on screen."
    echo "The scaling figures follow one unreported warm-up, so fonts and styles loaded on first"
    echo "use (paid once, in the cold start) do not land on the 20-row figures."
    echo "Cold start counts from just before the launcher's exec, so loading the program counts,"
    echo "and ends as that first paint ends (for the floor and the app alike), before anything the"
    echo "app queued for after its first frame."
    echo
    echo "## Raw output"
    echo
    echo '```'
    echo "\$ bench_floor (run 1)"; cat "$WORK/floor.1"
    echo "\$ bench_floor_text (run 1)"; cat "$WORK/text.1"
    echo "\$ bench_app start (run 1)"; cat "$WORK/app.1"
    echo "\$ bench_app chat"; cat "$WORK/chat.1"
    echo "\$ bench_app idle $IDLE_SECONDS"; cat "$WORK/idle"
    echo "\$ bench_live_bubble"; cat "$WORK/live"
    echo "\$ bench_round_trips"; cat "$WORK/trips"
    echo "\$ bench_conversation_list 20 1000 10000"; cat "$WORK/list"
    echo "\$ bench_chat_timeline 20 1000 10000 50000"; cat "$WORK/timeline"
    echo '```'
    # The written analysis below the marker outlives a new run.
    if [ -f "$OUT" ] && grep -q '^<!-- analysis -->' "$OUT"; then
        echo
        sed -n '/^<!-- analysis -->/,$p' "$OUT"
    fi
} >"$OUT.tmp"
mv "$OUT.tmp" "$OUT"
echo "Wrote $OUT"

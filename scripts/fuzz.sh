#!/usr/bin/env bash
# Builds the libFuzzer targets with clang-14 in build-fuzz, replays every committed corpus input
# once, then fuzzes each target for RUV_FUZZ_SECONDS seconds (default 60) on a scratch copy of
# its corpus, so that nothing is written into the repository. Exits non-zero on any crash, hang,
# memory blow-up or sanitizer report and prints the input that caused it.
#
#   RUV_FUZZ_SECONDS   fuzzing time per target; 0 replays the corpus only
#   RUV_FUZZ_TARGETS   space-separated subset of targets (default: all)
#   RUV_FUZZ_BUILD_DIR build directory (default: build-fuzz)
#   RUV_JOBS           targets built and fuzzed at once (default: the number of cores)
set -uo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${RUV_FUZZ_BUILD_DIR:-$root/build-fuzz}
seconds=${RUV_FUZZ_SECONDS:-60}
jobs=${RUV_JOBS:-$(nproc)}
per_input_timeout=10
rss_limit_mb=2048
all_targets="fuzz_chat_message fuzz_server_list fuzz_whatsapp_text fuzz_cable_frame fuzz_api_replies fuzz_file_name"
read -r -a targets <<<"${RUV_FUZZ_TARGETS:-$all_targets}"

# Every finding stops the run with a report; leaks count as findings too.
export ASAN_OPTIONS=${ASAN_OPTIONS:-abort_on_error=0:detect_leaks=1:allocator_may_return_null=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}
export QT_QPA_PLATFORM=offscreen

now() { date +%s.%N; }
since() { awk -v s="$1" -v e="$(now)" 'BEGIN { printf "%.1f s", e - s }'; }

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

started=$(now)
cmake -S "$root" -B "$build" -G Ninja -DRUV_FUZZ=ON -DBUILD_TESTING=OFF \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 >"$scratch/configure.log" 2>&1 ||
    { cat "$scratch/configure.log"; echo "fuzz: configure failed"; exit 1; }
cmake --build "$build" --parallel "$jobs" --target "${targets[@]}" ||
    { echo "fuzz: build failed"; exit 1; }
echo "fuzz: build took $(since "$started")"

# Prints what a failed run left behind: the end of its log and every reproducer, as hex.
report() {
    local target=$1 log=$2 binary=$build/fuzz/$1
    echo "fuzz: $target FAILED; end of its log:"
    tail -n 60 "$log"
    # A replayed corpus input that fails is its own reproducer: the last one the log names.
    grep -E '^Running: ' "$log" | tail -n 1 | sed 's/^Running: /fuzz: reproducer /'
    local artifact
    for artifact in "$findings/$target"-*; do
        [ -e "$artifact" ] || continue
        echo "fuzz: reproducer $artifact ($(stat -c %s "$artifact") bytes):"
        od -A d -t x1z -v "$artifact" | head -n 40
        echo "fuzz: replay with $binary $artifact; after the fix keep it in fuzz/corpus/$target/"
    done
}

# Reproducers stay in the build directory, outside the sources, until the next run.
findings=$build/findings
rm -rf "$findings"
mkdir -p "$findings"

# Replays the target's committed inputs, then fuzzes it; what it says goes to its own file, and
# a failure leaves a mark beside it.
run_target() {
    local target=$1 out=$scratch/$1.out
    local binary=$build/fuzz/$target corpus=$root/fuzz/corpus/$target
    local flags=(-timeout="$per_input_timeout" -rss_limit_mb="$rss_limit_mb"
        -artifact_prefix="$findings/$target-" -print_final_stats=1)

    # Regression run: every committed input once, each on its own.
    local started log inputs
    started=$(now)
    log=$scratch/$target.replay.log
    mapfile -t inputs < <(find "$corpus" -type f | sort)
    if [ "${#inputs[@]}" -gt 0 ] && ! "$binary" "${flags[@]}" "${inputs[@]}" >"$log" 2>&1; then
        report "$target" "$log" >"$out"
        touch "$scratch/$target.failed"
        return
    fi
    echo "fuzz: $target replayed ${#inputs[@]} corpus inputs in $(since "$started")" >"$out"

    [ "$seconds" -gt 0 ] || return 0
    started=$(now)
    log=$scratch/$target.log
    mkdir -p "$scratch/corpus/$target"
    cp -r "$corpus"/. "$scratch/corpus/$target/" 2>/dev/null
    if ! "$binary" "${flags[@]}" -max_total_time="$seconds" "$scratch/corpus/$target" >"$log" 2>&1; then
        report "$target" "$log" >>"$out"
        touch "$scratch/$target.failed"
        return
    fi
    echo "fuzz: $target ran $(since "$started"):" \
        "$(grep -Eo 'stat::number_of_executed_units: *[0-9]+' "$log" | grep -Eo '[0-9]+$') inputs," \
        "$(grep -Eo 'cov: *[0-9]+' "$log" | tail -n 1 | grep -Eo '[0-9]+$') coverage points" >>"$out"
}

# Each fuzzer runs on one core, so as many run at once as there are cores: every target still
# gets its full time of a core to itself.
for target in "${targets[@]}"; do
    while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
    run_target "$target" &
done
wait

failures=0
for target in "${targets[@]}"; do
    cat "$scratch/$target.out"
    if [ -e "$scratch/$target.failed" ]; then failures=$((failures + 1)); fi
done

if [ "$failures" -gt 0 ]; then
    echo "fuzz: $failures target(s) failed"
    exit 1
fi
echo "fuzz: all targets clean"

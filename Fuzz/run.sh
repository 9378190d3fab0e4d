#!/usr/bin/env bash
# Runs every fuzzer of a fuzz build for a bounded time: each starts with its regression inputs
# and seeds, then mutates them. Fails on any crash, sanitizer report, leak, or input slower than
# 10 seconds; the input that failed is left in BUILD/fuzz/artifacts/<target>/ and belongs in
# Fuzz/regressions/<target>/ once its fault is fixed.
# Usage: Fuzz/run.sh BUILD_FOLDER [SECONDS_PER_TARGET]   (at most 5 minutes in all)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "$1" && pwd)
seconds=${2:-60}
total_limit=300

targets=()
for seeds in "$build"/fuzz/*.seeds; do
    [ -e "$seeds" ] || { echo "no fuzz targets in $build (configure with -DTENDERINTAKE_FUZZ=ON)"; exit 1; }
    targets+=("$(basename "$seeds" .seeds)")
done
# Each fuzzer runs on one core; as many run at once as half the cores allow.
parallel=$(( $(nproc) / 2 ))
[ "$parallel" -ge 1 ] || parallel=1
rounds=$(( (${#targets[@]} + parallel - 1) / parallel ))
if [ $(( rounds * seconds )) -gt $total_limit ]; then
    seconds=$(( total_limit / rounds ))
fi
echo "fuzzing ${#targets[@]} targets for ${seconds} s each, $parallel at a time"

run_target() {
    local name=$1
    local work="$build/fuzz/corpus/$name" artifacts="$build/fuzz/artifacts/$name/"
    mkdir -p "$work" "$artifacts"
    # Regression inputs first, then the seeds; folders that do not exist are left out.
    local seed_folders=() folder
    for folder in "$top/Fuzz/regressions/$name" $(cat "$build/fuzz/$name.seeds"); do
        [ -d "$folder" ] && seed_folders+=("$folder")
    done
    python3 "$top/Fuzz/make_dictionary.py" "$build/fuzz/$name.dict" \
        "$top/Fuzz/dictionaries/xml.dict" "${seed_folders[@]}"
    ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
        "$build/bin/fuzz_$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 \
        -print_final_stats=1 -artifact_prefix="$artifacts" -dict="$build/fuzz/$name.dict" \
        "$work" "${seed_folders[@]}" \
        > "$build/fuzz/$name.log" 2>&1 && echo 0 > "$build/fuzz/$name.status" \
        || echo 1 > "$build/fuzz/$name.status"
}

running=0
for name in "${targets[@]}"; do
    rm -f "$build/fuzz/$name.status"
    run_target "$name" &
    running=$((running + 1))
    if [ $running -ge $parallel ]; then
        wait -n || true
        running=$((running - 1))
    fi
done
wait
failed=()
for name in "${targets[@]}"; do
    [ "$(cat "$build/fuzz/$name.status" 2>/dev/null)" = 0 ] || failed+=("$name")
done

for name in "${targets[@]}"; do
    log="$build/fuzz/$name.log"
    runs=$(grep -o 'stat::number_of_executed_units: [0-9]*' "$log" | grep -o '[0-9]*$' || echo "?")
    corpus=$(find "$build/fuzz/corpus/$name" -type f | wc -l)
    echo "fuzz_$name: $runs inputs run, $corpus new inputs kept"
done
status=0
for name in "${failed[@]}"; do
    status=1
    echo "== fuzz_$name failed; the end of its log ($build/fuzz/$name.log):"
    tail -n 60 "$build/fuzz/$name.log"
    echo "inputs that failed:"
    ls -1 "$build/fuzz/artifacts/$name/" || true
done
exit $status

#!/usr/bin/env bash
# Builds every fuzz harness with clang's libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs each for the given number of seconds
# (default 30), starting from the committed seeds. The harnesses run side by
# side, as many at once as the machine has cores, each with its output in
# build-fuzz/logs/. A crash or a broken oracle stops the run: the harnesses
# still running are stopped, the failing harness's output is shown, and the
# input that caused it is left in build-fuzz/findings/. The files the
# harnesses write go in a scratch folder of the run's own, removed when the
# run ends, whichever way each harness ended.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-30}
scripts/install-deps.sh fuzz
cmake --preset fuzz >/dev/null
scripts/build-with-progress.sh "Building the fuzz harnesses" cmake --build --preset fuzz -j"$(nproc)"
mkdir -p build-fuzz/findings build-fuzz/logs
TMPDIR=$(mktemp -d "${TMPDIR:-/tmp}/corvanth-fuzz-XXXXXX")
export TMPDIR
trap 'rm -rf "$TMPDIR"' EXIT

declare -A running=()  # process id -> harness name

# fuzz HARNESS: runs one harness for the given time, from its seeds.
fuzz() {
    local name=${1##*/fuzz_}
    mkdir -p "build-fuzz/corpus/$name"
    exec "$1" -max_total_time="$seconds" -max_len=4096 -timeout=10 -rss_limit_mb=2048 \
        -artifact_prefix=build-fuzz/findings/"$name"- "build-fuzz/corpus/$name" "fuzz/corpus/$name" \
        >"build-fuzz/logs/$name.log" 2>&1
}

# Waits for the next harness to end; on a failure, stops the others and
# fails the run.
await_one() {
    local pid status=0 name
    wait -n -p pid "${!running[@]}" || status=$?
    name=${running[$pid]}
    unset "running[$pid]"
    if [ "$status" -ne 0 ]; then
        for other in "${!running[@]}"; do kill "$other" 2>/dev/null || true; done
        wait "${!running[@]}" 2>/dev/null || true
        tail -n 40 "build-fuzz/logs/$name.log" >&2
        echo "== $name: failed (exit status $status); the input is in build-fuzz/findings/$name-*" >&2
        exit 1
    fi
    echo "== $name: $(grep -E '^Done [0-9]+ runs' "build-fuzz/logs/$name.log" || echo 'ended')"
}

echo "Fuzzing each harness for ${seconds}s, $(nproc) at a time"
for harness in build-fuzz/fuzz/fuzz_*; do
    [ "${#running[@]}" -lt "$(nproc)" ] || await_one
    fuzz "$harness" &
    running[$!]=${harness##*/fuzz_}
done
while [ "${#running[@]}" -gt 0 ]; do await_one; done

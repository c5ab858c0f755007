#!/usr/bin/env bash
# Runs every benchmark program of the dev build (build/benchmarks/bench_*)
# once, briefly: one round, each case for as short a time as it takes, so
# that what is checked is that each one runs, not its figures. The programs
# run side by side, as many at once as the machine has cores, each with its
# output in build/benchmark-logs/. A program that crashes, fails, or has a
# case that reports an error (a reference whose result differs from the
# library's) fails the run, with its output shown.
#
#     scripts/run-benchmarks.sh
#
# Build them first: cmake --preset dev && cmake --build --preset dev.
set -euo pipefail
cd "$(dirname "$0")/.."
logs=build/benchmark-logs
rm -rf "$logs"
mkdir -p "$logs"

programs=$(find build/benchmarks -maxdepth 1 -type f -name 'bench_*' -perm -u+x | sort)
[ -n "$programs" ] || { echo "run-benchmarks: no benchmark programs in build/benchmarks" >&2; exit 1; }

echo "Running each benchmark program once, $(nproc) at a time"
# xargs runs one shell per program, which prints its verdict and fails, and
# marks its log, when the program fails.
# shellcheck disable=SC2016
if ! xargs -P"$(nproc)" -I{} bash -c '
    name=$(basename "$1")
    "$1" --benchmark_repetitions=1 --benchmark_min_time=0 --benchmark_color=false >"$2/$name.log" 2>&1 \
        || { status=$?; echo "$status" >"$2/$name.failed"; echo "== $name: failed (exit status $status)"; exit 1; }
    echo "== $name: passed"' run-benchmark {} "$logs" <<<"$programs" 2>/dev/null; then
    for failed in "$logs"/*.failed; do
        log=${failed%.failed}.log
        echo "== ${log##*/}, the end:" >&2
        tail -n 30 "$log" >&2
    done
    echo "run-benchmarks: a benchmark program failed; its output is in $logs/" >&2
    exit 1
fi

#!/usr/bin/env bash
# Builds ReverseFile and runs it in the console of the stand-in back end, in
# this terminal. NOCONSOLE=t ./build/ReverseFile/ReverseFile runs it on the
# plain standard streams instead.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build -DCORVANTH_TESTS=OFF -DCORVANTH_BENCHMARKS=OFF >/dev/null
cmake --build build -j"$(nproc)" --target ReverseFile standin_java >/dev/null
PATH="$PWD/build/standins/bin:$PATH" exec ./build/ReverseFile/ReverseFile

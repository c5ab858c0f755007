#!/usr/bin/env bash
# Builds ReverseFile and runs it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build -DCORVANTH_TESTS=OFF -DCORVANTH_BENCHMARKS=OFF >/dev/null
cmake --build build -j"$(nproc)" --target ReverseFile >/dev/null
NOCONSOLE=t exec ./build/ReverseFile/ReverseFile

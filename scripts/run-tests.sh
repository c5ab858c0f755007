#!/usr/bin/env bash
# Builds the library, the exercise, the stand-ins, the tests and the
# benchmarks, then runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build -DCORVANTH_TESTS=ON -DCORVANTH_BENCHMARKS=ON -DCORVANTH_WERROR=ON >/dev/null
cmake --build build -j"$(nproc)"
ctest --test-dir build --output-on-failure -j"$(nproc)"

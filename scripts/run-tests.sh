#!/usr/bin/env bash
# Builds the library, the exercise, the stand-ins, the tests and the
# benchmarks (the dev preset), then runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh tests
cmake --preset dev >/dev/null
scripts/build-with-progress.sh "Building the tests" cmake --build --preset dev -j"$(nproc)"
ctest --preset dev -j"$(nproc)" --progress

#!/usr/bin/env bash
# build-for-running.sh TARGET
#
# Builds TARGET with the run preset, in build-run/, for the run scripts:
# installs the missing Debian packages first, and configures only a build
# folder that has no build files yet. CMake configures again by itself
# when a CMake file has changed, so a second run goes straight to the
# build, which finds nothing to do when nothing changed.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
target=$1
build=$root/build-run
"$root/scripts/install-deps.sh" run
progress=$root/scripts/build-with-progress.sh
# A configuring that failed leaves a cache but no build files.
if [ ! -f "$build/CMakeCache.txt" ] || { [ ! -f "$build/Makefile" ] && [ ! -f "$build/build.ninja" ]; }; then
    (cd "$root" && "$progress" "Configuring the build" cmake --preset run)
fi
"$progress" "Building $target" cmake --build "$build" -j"$(nproc)" --target "$target"

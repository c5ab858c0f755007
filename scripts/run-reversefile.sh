#!/usr/bin/env bash
# Builds ReverseFile (the run preset, in build-run/) and runs it in the
# console of the stand-in back end, in this terminal and in the current
# folder, so a file name typed there is found as usual.
# NOCONSOLE=t ./build-run/ReverseFile/ReverseFile runs it on the plain
# standard streams instead.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh" run
progress=$root/scripts/build-with-progress.sh
(cd "$root" && "$progress" "Configuring the build" cmake --preset run)
"$progress" "Building ReverseFile" cmake --build "$root/build-run" -j"$(nproc)" --target ReverseFile
exec "$root/build-run/standins/bin/corvanth-run-console" "$root/build-run/ReverseFile/ReverseFile"

#!/usr/bin/env bash
# Builds ReverseFile and runs it in the console of the stand-in back end, in
# this terminal and in the current folder, so a file name typed there is
# found as usual. NOCONSOLE=t ./build/ReverseFile/ReverseFile runs it on the
# plain standard streams instead.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
(cd "$root" && cmake --preset dev >/dev/null)
"$root/scripts/build-with-progress.sh" "Building ReverseFile" \
    cmake --build "$root/build" -j"$(nproc)" --target ReverseFile standin_java
exec "$root/build/standins/bin/corvanth-run-console" "$root/build/ReverseFile/ReverseFile"

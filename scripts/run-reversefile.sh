#!/usr/bin/env bash
# Builds ReverseFile (the run preset, in build-run/) and runs it in the
# console of the stand-in back end, in this terminal and in the current
# folder, so a file name typed there is found as usual.
# Once built, build-run/standins/bin/corvanth-run-console
# build-run/ReverseFile/ReverseFile runs it again without the build step;
# NOCONSOLE=t build-run/ReverseFile/ReverseFile runs it on the plain
# standard streams instead.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/build-for-running.sh" ReverseFile
exec "$root/build-run/standins/bin/corvanth-run-console" "$root/build-run/ReverseFile/ReverseFile"

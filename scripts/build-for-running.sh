#!/usr/bin/env bash
# build-for-running.sh TARGET [NAMES_FILE]
#
# Builds TARGET with the run preset, in build-run/, for the run scripts:
# installs the missing Debian packages first, and configures only a build
# folder that has no build files yet, or, given NAMES_FILE (a file that
# configuring writes in build-run/, listing names one a line), one whose
# file does not name TARGET yet: an example added since the build was
# configured, say. CMake configures again by itself when a CMake file has
# changed, so a second run goes straight to the build, which finds nothing
# to do when nothing changed. A TARGET that NAMES_FILE still does not name
# once the build is configured is not built: the status is then 3.
#
# One run at a time installs, configures and builds for build-run/: a
# second one started meanwhile says that it waits, and waits for the first
# to finish building (not for its program to end).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
target=$1
names=${2-}
build=$root/build-run
progress=$root/scripts/build-with-progress.sh
mkdir -p "$build"
exec {lock}>"$build/.build-lock"
if ! flock --nonblock "$lock"; then
    echo "Waiting for another run script to finish building in build-run/ ..." >&2
    flock "$lock"
fi
# Not handed on: a service that installing a package starts would keep it.
"$root/scripts/install-deps.sh" run {lock}>&-
knows_target() {
    grep -qxF -- "$target" "$build/$names" 2>/dev/null
}
# A configuring that failed leaves a cache but no build files.
if [ ! -f "$build/CMakeCache.txt" ] || { [ ! -f "$build/Makefile" ] && [ ! -f "$build/build.ninja" ]; }; then
    (cd "$root" && "$progress" "Configuring the build" cmake --preset run)
elif [ -n "$names" ] && ! knows_target; then
    (cd "$root" && "$progress" "Configuring the build again, for $target" cmake --preset run)
fi
[ -z "$names" ] || knows_target || exit 3
"$progress" "Building $target" cmake --build "$build" -j"$(nproc)" --target "$target"

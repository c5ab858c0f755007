#!/usr/bin/env bash
# build-with-progress.sh LABEL COMMAND [ARGS...]
#
# Runs a build command and keeps its output. On a terminal it shows
# "LABEL ..." at once, then the build's progress as one line that updates in
# place ("LABEL:  45%", read from make's "[ 45%]" or Ninja's "[9/20]");
# elsewhere it prints LABEL once. The figure is the build's own, so give the
# command one target that depends on everything it needs: make counts each
# target of several from 0 % again. When the command fails, its whole output
# follows, and its exit status is this script's; when it succeeds, what it
# said besides its progress follows (the compiler's warnings, CMake's),
# so that a program built to run shows its warnings to whoever runs it.
set -uo pipefail
label=$1
shift
log=$(mktemp)
trap 'rm -f "$log"' EXIT
if [ -t 2 ]; then
    printf '\r\033[K%s ...' "$label" >&2
    "$@" 2>&1 | tee "$log" | while IFS= read -r line; do
        if [[ $line =~ ^\[\ *([0-9]+)%\] ]]; then
            percent=${BASH_REMATCH[1]}
        elif [[ $line =~ ^\[([0-9]+)/([0-9]+)\] ]]; then
            percent=$((BASH_REMATCH[1] * 100 / BASH_REMATCH[2]))
        else
            continue
        fi
        printf '\r\033[K%s: %3d%%' "$label" "$percent" >&2
    done
    status=${PIPESTATUS[0]}
    printf '\r\033[K' >&2
else
    echo "$label" >&2
    "$@" >"$log" 2>&1
    status=$?
fi
if [ "$status" -ne 0 ]; then
    cat "$log" >&2
    echo "$label: failed" >&2
else
    # Leaves out the build tools' progress lines, CMake's status lines and
    # its list of a preset's settings, and blank lines at either end.
    awk '/^(\[ *[0-9]+%\] |\[[0-9]+\/[0-9]+\] |Consolidate compiler generated dependencies of target |ninja: |-- )/ { next }
         /^Preset (CMake|environment) variables:$/ || /^  [A-Za-z_][A-Za-z0-9_]*(:[A-Za-z]+)?=/ { next }
         /^$/ { blank = 1; next }
         { if (blank && shown) print ""; blank = 0; shown = 1; print }' "$log" >&2
fi
exit "$status"

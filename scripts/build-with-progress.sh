#!/usr/bin/env bash
# build-with-progress.sh LABEL COMMAND [ARGS...]
#
# Runs a build command and keeps its output for when it fails. On a terminal
# it shows the build's progress as one line that updates in place
# ("LABEL: 45%"); elsewhere it prints LABEL once. When the command fails,
# its whole output follows, and its exit status is this script's.
set -uo pipefail
label=$1
shift
log=$(mktemp)
trap 'rm -f "$log"' EXIT
if [ -t 2 ]; then
    "$@" 2>&1 | tee "$log" | while IFS= read -r line; do
        if [[ $line =~ ^\[\ *([0-9]+)%\] ]]; then
            printf '\r%s: %3d%%' "$label" "${BASH_REMATCH[1]}" >&2
        fi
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
fi
exit "$status"

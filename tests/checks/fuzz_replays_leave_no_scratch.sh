#!/usr/bin/env bash
# Each fuzz harness of the stand-in that writes files keeps them in a
# scratch folder under $TMPDIR, and leaves nothing there when it ends: a
# replay of its seeds leaves an empty TMPDIR, and one whose TMPDIR does not
# exist fails, naming it.
#
#     fuzz_replays_leave_no_scratch.sh REPOSITORY SCRATCH_FOLDER REPLAY_PROGRAM...
set -euo pipefail

repository=$1
scratch=$2
shift 2
status=0
for replay in "$@"; do
    name=${replay##*/replay_}
    rm -rf "$scratch"
    mkdir -p "$scratch/tmp"
    if ! output=$(TMPDIR=$scratch/tmp "$replay" "$repository/fuzz/corpus/$name" 2>&1); then
        echo "$name: the replay failed: $output" >&2
        status=1
    fi
    left=$(ls -A "$scratch/tmp")
    if [ -n "$left" ]; then
        echo "$name: left in TMPDIR: $left" >&2
        status=1
    fi
    if output=$(TMPDIR=$scratch/missing "$replay" "$repository/fuzz/corpus/$name" 2>&1) ||
        ! grep -qF "$scratch/missing/" <<<"$output"; then
        echo "$name: with a TMPDIR that does not exist, it did not fail naming it: $output" >&2
        status=1
    fi
done
exit $status

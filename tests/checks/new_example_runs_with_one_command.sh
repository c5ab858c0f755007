#!/usr/bin/env bash
# A new example, added as README.md says (a folder examples/NAME holding
# NAME.cpp), runs with one scripts/run-example.sh NAME, in a build that was
# configured before it existed; a second run configures nothing. It runs
# in a small copy of the repository (examples_copy.sh).
#
#     new_example_runs_with_one_command.sh REPOSITORY SCRATCH_FOLDER
set -euo pipefail
source "$(dirname "$0")/examples_copy.sh"

scratch=$2
make_examples_copy "$1" "$scratch"
write_example "$scratch" Demo

status=0
# Runs the example and checks that it ran, and how many times the build has
# been configured in all so far.
expect_run() {
    local name=$1 times=$2
    local output
    output=$("$scratch/scripts/run-example.sh" "$name" 2>&1) || {
        echo "run-example.sh $name failed: $output" >&2
        status=1
        return
    }
    if ! grep -qx "$name runs" <<<"$output"; then
        echo "run-example.sh $name did not run it: $output" >&2
        status=1
    fi
    local configured
    configured=$(configurings "$scratch")
    if [ "$configured" -ne "$times" ]; then
        echo "after run-example.sh $name: configured $configured times, not $times" >&2
        status=1
    fi
}

expect_run Demo 1
write_example "$scratch" SumNumbers
expect_run SumNumbers 2
expect_run SumNumbers 2
expect_run Demo 2
exit $status

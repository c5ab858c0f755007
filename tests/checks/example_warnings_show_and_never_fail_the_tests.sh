#!/usr/bin/env bash
# The warnings of an example show to whoever runs it with
# scripts/run-example.sh, which runs it all the same, and never fail the dev
# build, whose warnings are errors for the project's own targets only. It
# runs in a small copy of the repository (examples_copy.sh), whose own
# target corvanth_strict has a warning too.
#
#     example_warnings_show_and_never_fail_the_tests.sh REPOSITORY SCRATCH_FOLDER
set -euo pipefail
source "$(dirname "$0")/examples_copy.sh"
export LC_ALL=C

scratch=$2
make_examples_copy "$1" "$scratch"
write_example "$scratch" Unused Unused.cpp 'int unused = 0;'
warning="warning: unused variable 'unused'"

status=0
fail() {
    echo "$*" >&2
    status=1
}

output=$("$scratch/scripts/run-example.sh" Unused 2>&1) || fail "run-example.sh Unused failed: $output"
grep -qx "Unused runs" <<<"$output" || fail "run-example.sh Unused did not run it: $output"
grep -qF "$warning" <<<"$output" || fail "run-example.sh Unused did not show the warning: $output"
# Built already: nothing more to show.
output=$("$scratch/scripts/run-example.sh" Unused 2>&1) || fail "run-example.sh Unused failed again: $output"
! grep -qF "$warning" <<<"$output" || fail "run-example.sh Unused showed the warning of a build it did not make: $output"

cd "$scratch"
cmake --preset dev >dev-build.log 2>&1 || fail "configuring the dev build failed: $(cat dev-build.log)"
cmake --build --preset dev --target Unused >dev-build.log 2>&1 ||
    fail "the dev build failed on the example's warning: $(cat dev-build.log)"
grep -qF "$warning" dev-build.log || fail "the dev build did not show the example's warning: $(cat dev-build.log)"
if cmake --build --preset dev --target corvanth_strict >dev-build.log 2>&1; then
    fail "the dev build let a warning in the project's own target pass: $(cat dev-build.log)"
fi
exit $status

#!/usr/bin/env bash
# scripts/run-example.sh refuses a name that can't be built with a one-line
# reason that says the rule, and lists only the examples that run; a name
# it can tell wrong from the folder alone is refused before anything is
# configured. A folder named after one of the project's own targets, or a
# name CMake keeps for itself, is left out of the build, which goes on
# building the other examples. It runs in a small copy of the repository
# (examples_copy.sh), whose targets standin_java and symboliser stand for
# the project's.
#
#     example_names_refused_with_a_reason.sh REPOSITORY SCRATCH_FOLDER
set -euo pipefail
source "$(dirname "$0")/examples_copy.sh"

scratch=$2
make_examples_copy "$1" "$scratch"
write_example "$scratch" Demo
write_example "$scratch" Sum-Numbers
write_example "$scratch" OnlyMain main.cpp
write_example "$scratch" symboliser
write_example "$scratch" test
rule="(an example is examples/NAME/NAME.cpp, NAME made of letters, digits and _)"
listed="; the examples are: Demo"

status=0
fail() {
    echo "$*" >&2
    status=1
}

# expect_refused NAME CONFIGURINGS REASON [LISTED]: run-example.sh NAME
# fails with status 2, ending with the one line "run-example.sh: REASON",
# then "; the examples are: Demo" or LISTED, after nothing but what
# configuring the build said when it did, and the build has then been
# configured CONFIGURINGS times in all.
expect_refused() {
    local name=$1 times=$2 reason=$3 listed=${4-; the examples are: Demo}
    local output code=0 configured_before
    configured_before=$(configurings "$scratch")
    output=$("$scratch/scripts/run-example.sh" "$name" 2>&1) || code=$?
    [ "$code" -eq 2 ] || fail "run-example.sh $name: status $code, not 2: $output"
    local last=${output##*$'\n'}
    [ "$last" = "run-example.sh: $reason$listed" ] ||
        fail "run-example.sh $name said: $output"$'\n'"and not: run-example.sh: $reason$listed"
    if [ "$(configurings "$scratch")" -eq "$configured_before" ] && [ "$output" != "$last" ]; then
        fail "run-example.sh $name said more than one line: $output"
    fi
    [ "$(configurings "$scratch")" -eq "$times" ] ||
        fail "after run-example.sh $name: configured $(configurings "$scratch") times, not $times"
}

# expect_demo_runs CONFIGURINGS: the build is not broken.
expect_demo_runs() {
    local output
    output=$("$scratch/scripts/run-example.sh" Demo 2>&1) || fail "run-example.sh Demo failed: $output"
    grep -qx "Demo runs" <<<"$output" || fail "run-example.sh Demo did not run it: $output"
    [ "$(configurings "$scratch")" -eq "$1" ] ||
        fail "after run-example.sh Demo: configured $(configurings "$scratch") times, not $1"
}

# A clone whose build has not been configured yet can't tell the project's
# target names, so its list holds symboliser and test still.
before_configuring="; the examples are: Demo symboliser test"
expect_refused Sum-Numbers 0 "'Sum-Numbers' can't name an example $rule" "$before_configuring"
expect_refused OnlyMain 0 "no example named 'OnlyMain': there is no examples/OnlyMain/OnlyMain.cpp $rule" \
    "$before_configuring"
[ ! -e "$scratch/build-run/CMakeCache.txt" ] || fail "a refused name configured the build"
# There the build is configured, and refuses to build the example, which the
# script then says.
expect_refused symboliser 1 \
    "examples/symboliser can't be built: symboliser is the name of one of the project's own targets; give its folder and file another name"
expect_demo_runs 1
expect_refused symboliser 1 \
    "examples/symboliser can't be built: symboliser is the name of one of the project's own targets; give its folder and file another name"
expect_refused test 1 \
    "examples/test can't be built: CMake keeps the name test for itself; give its folder and file another name"
expect_refused Sum-Numbers 1 "'Sum-Numbers' can't name an example $rule"
expect_refused OnlyMain 1 "no example named 'OnlyMain': there is no examples/OnlyMain/OnlyMain.cpp $rule"
expect_refused Missing 1 "no example named 'Missing': there is no examples/Missing/Missing.cpp $rule"
output=$("$scratch/scripts/run-example.sh" 2>&1) || true
[ "$output" = "usage: run-example.sh NAME [ARGS...] $rule; the examples are: Demo" ] ||
    fail "run-example.sh alone said: $output"
# The dev build, with testing on, leaves the same folders out.
(cd "$scratch" && cmake --preset dev >dev-build.log 2>&1 && cmake --build --preset dev >>dev-build.log 2>&1) ||
    fail "the dev build failed: $(cat "$scratch/dev-build.log")"
exit $status

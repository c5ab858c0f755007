#!/usr/bin/env bash
# A new example, added as README.md says (a folder examples/NAME holding
# NAME.cpp), runs with one scripts/run-example.sh NAME, in a build that was
# configured before it existed; a second run configures nothing. It runs
# with the real cmake and the real examples/CMakeLists.txt and scripts, in a
# small copy whose top-level CMakeLists.txt stands in for the library with
# the few names the examples use, so that nothing big is built.
#
#     new_example_runs_with_one_command.sh REPOSITORY SCRATCH_FOLDER
set -euo pipefail

repository=$1
scratch=$2
rm -rf "$scratch"
mkdir -p "$scratch/scripts" "$scratch/examples/Demo"
for script in run-example.sh build-for-running.sh build-with-progress.sh; do
    cp "$repository/scripts/$script" "$scratch/scripts/"
done
printf '#!/bin/sh\n' >"$scratch/scripts/install-deps.sh"
chmod +x "$scratch/scripts/install-deps.sh"
cp "$repository/CMakePresets.json" "$scratch/"
cp "$repository/examples/CMakeLists.txt" "$scratch/examples/"
cat >"$scratch/CMakeLists.txt" <<'CMAKE'
cmake_minimum_required(VERSION 3.22)
project(ExamplesAlone LANGUAGES CXX)
# What the examples' CMakeLists.txt takes from the project, as small as can be.
add_library(corvanth_nothing INTERFACE)
add_library(CorvanthCPP::CorvanthCPP ALIAS corvanth_nothing)
function(corvanth_enable_stack_traces target)
endfunction()
add_custom_target(standin_java)
add_custom_target(symboliser)
# A runner that runs the program as it is, and a record of each configuring.
file(WRITE ${PROJECT_BINARY_DIR}/standins/bin/corvanth-run-console "#!/bin/sh\nexec \"$@\"\n")
file(CHMOD ${PROJECT_BINARY_DIR}/standins/bin/corvanth-run-console PERMISSIONS OWNER_READ OWNER_WRITE
     OWNER_EXECUTE)
file(APPEND ${PROJECT_BINARY_DIR}/configurings "configured\n")
add_subdirectory(examples)
CMAKE
example() {
    printf '#include <cstdio>\nint main() { std::puts("%s runs"); }\n' "$1" >"$scratch/examples/$1/$1.cpp"
}
example Demo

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
    configured=$(grep -c configured "$scratch/build-run/configurings")
    if [ "$configured" -ne "$times" ]; then
        echo "after run-example.sh $name: configured $configured times, not $times" >&2
        status=1
    fi
}

expect_run Demo 1
mkdir "$scratch/examples/SumNumbers"
example SumNumbers
expect_run SumNumbers 2
expect_run SumNumbers 2
expect_run Demo 2
exit $status

#!/usr/bin/env bash
# The layer, command and symbol checks pass the library as it is when it is
# built with clang++: none of them may mistake the other compiler for a
# fault of the sources. The library alone is configured and built, once and
# unoptimised, in a folder of its own; the command check reads the rows of
# the stand-in it is given.
#
#     checks_pass_a_clang_build.sh REPOSITORY STAND_IN SCRATCH_FOLDER
set -euo pipefail
source "$(dirname "$0")/planted_faults.sh"

repository=$1
stand_in=$2
scratch=$3
rm -rf "$scratch"
mkdir -p "$scratch"
build_the_library "$repository" "$scratch" -DCMAKE_CXX_COMPILER=clang++

run_the_checks "$repository" "$scratch/build" "$stand_in" "$scratch"
status=0
for check in layers commands symbols; do
    [ "$(cat "$scratch/$check.status")" -eq 0 ] && continue
    echo "the $check check failed the library built with clang++:" >&2
    cat "$scratch/$check.out" >&2
    status=1
done
exit $status

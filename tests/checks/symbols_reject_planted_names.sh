#!/usr/bin/env bash
# The symbol check fails on a copy of the library's archive with three global
# names planted in it, label(int) and flag, which the public headers use
# only as parameter names, and an operator<< of a type they never declare,
# Quux, whose first parameter is the standard library's; each is named.
#
#     symbols_reject_planted_names.sh REPOSITORY ARCHIVE COMPILER SCRATCH_FOLDER
set -euo pipefail
source "$(dirname "$0")/planted_faults.sh"

repository=$1
archive=$2
compiler=$3
scratch=$4
rm -rf "$scratch"
mkdir -p "$scratch"
cat >"$scratch/planted.cpp" <<'CODE'
#include <ostream>
struct Quux {
    int v;
};
std::ostream& operator<<(std::ostream& out, const Quux& quux) {
    return out << quux.v;
}
int label(int n) {
    return n;
}
int flag = 1;
CODE
"$compiler" -c "$scratch/planted.cpp" -o "$scratch/planted.o"
cp "$archive" "$scratch/library.a"
ar r "$scratch/library.a" "$scratch/planted.o" 2>/dev/null

if output=$(bash "$repository/scripts/check-symbols.sh" "$scratch/library.a" "$repository/CorvanthCPPLib" 2>&1); then
    echo "the symbol check passed an archive with planted names:" >&2
    echo "$output" >&2
    exit 1
fi
expect_faults_named "symbol check" "$output" "defines the global name label," "defines the global name flag," \
    "defines the global name Quux,"

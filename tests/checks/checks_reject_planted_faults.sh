#!/usr/bin/env bash
# The layer, command and symbol checks fail on a copy of the project with
# faults planted in its library, and name each one. All the faults go into
# one copy, which is configured and whose library alone is built once,
# unoptimised and with warnings left as warnings; each check then runs on that
# build. Every plant is a row of the tables below: where it goes, what it
# adds, and what the check must say of it. The compiler itself must also
# refuse the undeclared functions (-Wmissing-declarations).
#
#     checks_reject_planted_faults.sh REPOSITORY STAND_IN SCRATCH_FOLDER
set -euo pipefail
source "$(dirname "$0")/planted_faults.sh"

repository=$1
stand_in=$2
scratch=$3
rm -rf "$scratch"
mkdir -p "$scratch/copy"
cp -r "$repository/CMakeLists.txt" "$repository/cmake" "$repository/CorvanthCPPLib" "$repository/standins" \
    "$repository/ARCHITECTURE.md" "$scratch/copy/"
library=$scratch/copy/CorvanthCPPLib

# plant FILE TEXT: appends TEXT to FILE of the copy's library (a new file
# holds TEXT alone).
plant() {
    printf '\n%s\n' "$2" >>"$library/$1"
}

# compile_too FILE: the library's objects target compiles FILE as well.
compile_too() {
    sed -i "s|^  private/replies.cpp$|  private/replies.cpp\n  $1|" "$library/CMakeLists.txt"
}

# ---- Layers: includes however they are written, and a file in no layer ----
plant private/replies.cpp '#include "console.h"'
plant private/eventparser.cpp '#define PLANTED_HEADER "console.h"
#include PLANTED_HEADER'
plant private/idtables.cpp '# /*x*/ include "console.h"'
plant private/options.cpp '#include \
"console.h"'
plant private/commandline.cpp '#include /* a comment that
ends on the next line */ "console.h"'
plant private/eventqueue.cpp '#include "../console.h"'
plant private/linkhelper.cc '#include "console.h"'
compile_too private/linkhelper.cc
layer_faults=(
    "private/replies.cpp (layer 6, Protocol) includes console.h (layer 8, Console), a layer above it"
    "private/eventparser.cpp (layer 6, Protocol) includes console.h (layer 8, Console), a layer above it"
    "private/idtables.cpp (layer 6, Protocol) includes console.h (layer 8, Console), a layer above it"
    "private/options.cpp (layer 6, Protocol) includes console.h (layer 8, Console), a layer above it"
    "private/commandline.cpp (layer 6, Protocol) includes console.h (layer 8, Console), a layer above it"
    "private/eventqueue.cpp (layer 6, Protocol) includes console.h (layer 8, Console), a layer above it"
    "private/linkhelper.cc is in no layer"
)

# ---- Commands: heads however the line is built, and lines past the encoder ----
plant platform_objects.cpp 'namespace corvanth_detail {
void plantedOpacity(GObject* gobj) {
    CommandLine("GObject.setOpacity").id(gobj).real(0.5).send();
}
void plantedBraces() {
    CommandLine{"Planted.braces"}.send();
}
void plantedNamed(const char* head) {
    CommandLine(head).send();
}
}'
plant platform_windows.cpp 'namespace corvanth_detail {
using PlantedLine = CommandLine;
void plantedAlias() {
    PlantedLine("Planted.alias").send();
}
}'
plant platform_dialogs.cpp '#include "private/link.h"
namespace corvanth_detail {
void plantedByHand() {
    putPipe("Planted.byHand()");
}
}'
plant private/commandline.cpp 'namespace corvanth_detail {
void plantedInEncoder() {
    CommandLine("Planted.inEncoder").send();
}
}'
plant private/planted.cc '#include "private/commandline.h"
namespace corvanth_detail {
void plantedInCc() {
    CommandLine("Planted.inCc").send();
}
}'
compile_too private/planted.cc
command_faults=(
    "the library sends GObject.setOpacity (platform_objects.cpp:"
    "builds a CommandLine whose head is no string literal: head"
    "the library sends Planted.braces (platform_objects.cpp:"
    "the library sends Planted.alias (platform_windows.cpp:"
    "platform_dialogs.cpp calls the link's line writer corvanth_detail::putPipe("
    "the library sends Planted.inEncoder (private/commandline.cpp:"
    "the library sends Planted.inCc (private/planted.cc:"
)

# ---- Symbols: global definitions that no public header declares ----
plant strlib.cpp 'std::string toUpperCase(char c) {
    return std::string(1, c);
}
std::string shout(const std::string& text) {
    return toUpperCase(text) + "!";
}'
plant strlib.h '#ifdef SOMETHING_UNDEFINED
std::string shout(const std::string& text);
#endif'
plant gtypes.cpp 'bool operator<(GPoint a, GPoint b) {
    return a.getX() < b.getX() || (a.getX() == b.getX() && a.getY() < b.getY());
}'
plant hashcode.cpp '#include <ostream>
struct Quux {
    int v;
};
std::ostream& operator<<(std::ostream& out, const Quux& quux) {
    return out << quux.v;
}
int label(int n) {
    return n;
}
int flag = 1;'
symbol_faults=(
    "the archive defines toUpperCase[abi:cxx11](char), which no public header declares"
    "the archive defines shout(std::"
    "the archive defines operator<(GPoint, GPoint), which no public header declares"
    "the archive defines operator<<(std::basic_ostream<char, std::char_traits<char> >&, Quux const&), which no"
    "the archive defines label(int), which no public header declares"
    "the archive defines flag, which no public header declares"
)
undeclared_functions=("toUpperCase(char)" "shout(const std::string&)" "operator<(GPoint, GPoint)" "label(int)")

build=$scratch/build
cmake -S "$scratch/copy" -B "$build" -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-O0 -DCORVANTH_WERROR=OFF \
    -DCORVANTH_TESTS=OFF -DCORVANTH_BENCHMARKS=OFF -DCORVANTH_EXERCISE=OFF -DCORVANTH_EXAMPLES=OFF \
    -DCORVANTH_INSTALL=OFF >"$scratch/configure.log"
# The layer check needs only the compile commands, so it runs while the
# library builds.
cmake --build "$build" --target CorvanthCPP -j"$(nproc)" >"$scratch/build.log" 2>&1 &
builder=$!

status=0
# expect_check_fails CHECK STATUS OUTPUT EXPECTED...: the check ended with
# STATUS, which must be a failure, and OUTPUT names every EXPECTED text.
expect_check_fails() {
    local check=$1 command_status=$2 output=$3
    shift 3
    if [ "$command_status" -eq 0 ]; then
        echo "the $check passed the copy with planted faults:" >&2
        echo "$output" >&2
        status=1
    fi
    expect_faults_named "$check" "$output" "$@" || status=1
}

output=$(python3 "$repository/scripts/check-layers.py" "$build" 2>&1) && checked=0 || checked=$?
expect_check_fails "layer check" "$checked" "$output" "${layer_faults[@]}"
wait $builder || { cat "$scratch/build.log" >&2; exit 1; }
output=$(python3 "$repository/scripts/check-commands.py" "$build" "$stand_in" 2>&1) && checked=0 || checked=$?
expect_check_fails "command check" "$checked" "$output" "${command_faults[@]}"
output=$(python3 "$repository/scripts/check-symbols.py" "$build" 2>&1) && checked=0 || checked=$?
expect_check_fails "symbol check" "$checked" "$output" "${symbol_faults[@]}"

for function in "${undeclared_functions[@]}"; do
    if ! grep "no previous declaration for" "$scratch/build.log" | grep -qF -- "$function"; then
        echo "the compiler did not warn that $function has no previous declaration:" >&2
        cat "$scratch/build.log" >&2
        status=1
    fi
done
exit $status

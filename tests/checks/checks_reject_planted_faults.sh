#!/usr/bin/env bash
# The layer, command and symbol checks fail on a copy of the project with
# faults planted in its library, and name each one. All the faults go into
# one copy, which is configured and whose library alone is built once,
# unoptimised and with warnings left as warnings; an object that the build
# does not list joins its archive, and each check then runs on that build.
# Every plant is a row of the tables below: where it goes, what it adds, and
# what the check must say of it. The compiler itself must also refuse the
# undeclared functions (-Wmissing-declarations).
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
plant stacktrace/planted_conditional.h '#ifdef PLANTED_WANTS_THE_CONSOLE
#include "console.h"
#endif'
plant exceptions.cpp '#define PLANTED_WANTS_THE_CONSOLE
#include "stacktrace/planted_conditional.h"'
layer_faults=(
    "private/replies.cpp (layer 6, Protocol) includes console.h (layer 8, Console), a layer above it"
    "private/eventparser.cpp (layer 6, Protocol) includes console.h (layer 8, Console), a layer above it"
    "private/idtables.cpp (layer 6, Protocol) includes console.h (layer 8, Console), a layer above it"
    "private/options.cpp (layer 6, Protocol) includes console.h (layer 8, Console), a layer above it"
    "private/commandline.cpp (layer 6, Protocol) includes console.h (layer 8, Console), a layer above it"
    "private/eventqueue.cpp (layer 6, Protocol) includes console.h (layer 8, Console), a layer above it"
    "private/linkhelper.cc is in no layer"
    "stacktrace/planted_conditional.h (layer 4, Crash reporter) includes console.h (layer 8, Console), a layer"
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
plant platform_interactors.cpp '#include <unistd.h>
#include "private/link.h"
namespace corvanth_detail {
void plantedThroughTheSeam() {
    const char line[] = "Planted.seam()\n";
    if (write(currentLink().toBackEnd, line, sizeof line - 1) < 0) return;
}
}'
plant private/commandline.cpp 'namespace corvanth_detail {
void plantedLambda() {
    auto raw = [](const char* line) { putPipe(line); };
    raw("Planted.lambda()");
}
}'
plant private/link.cpp 'namespace corvanth_detail {
void plantedSendLine(const std::string& line) {
    putPipe(line);
}
}'
plant platform_windows.cpp 'namespace corvanth_detail {
void plantedSendLine(const std::string& line);
void plantedByHelper() {
    plantedSendLine("Planted.helper()");
}
}'
command_faults=(
    "the library sends GObject.setOpacity (platform_objects.cpp:"
    "builds a CommandLine whose head is no string literal: head"
    "the library sends Planted.braces (platform_objects.cpp:"
    "the library sends Planted.alias (platform_windows.cpp:"
    "platform_dialogs.cpp calls the link's line writer corvanth_detail::putPipe("
    "the library sends Planted.inEncoder (private/commandline.cpp:"
    "the library sends Planted.inCc (private/planted.cc:"
    "platform_interactors.cpp calls the link's test seam corvanth_detail::currentLink(), which hands out"
    "private/commandline.cpp: void corvanth_detail::plantedLambda()::<lambda(const char*)>::operator() ("
    "platform_windows.cpp refers to the link's corvanth_detail::plantedSendLine(std::"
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
plant filelib.cpp 'template <>
void Vector<long>::clear() {
}'
symbol_faults=(
    "the archive defines toUpperCase[abi:cxx11](char), which no public header declares"
    "the archive defines shout(std::"
    "the archive defines operator<(GPoint, GPoint), which no public header declares"
    "the archive defines operator<<(std::basic_ostream<char, std::char_traits<char> >&, Quux const&), which no"
    "the archive defines label(int), which no public header declares"
    "the archive defines flag, which no public header declares"
    "the archive defines Vector<long>::clear(), which no public header declares with this signature"
)
undeclared_functions=("toUpperCase(char)" "shout(const std::string&)" "operator<(GPoint, GPoint)" "label(int)")

# ---- Objects: an object library linked into the archive, and an object that the build does not list ----
plant stacktrace/planted_objects.cpp '#include "console.h"
#include "private/commandline.h"
#include "private/link.h"
namespace corvanth_detail {
void plantedObjectHead() {
    CommandLine("Planted.objectLibrary").send();
}
void plantedObjectByHand() {
    putPipe("Planted.objectByHand()");
}
}'
plant CMakeLists.txt 'add_library(planted_objects OBJECT stacktrace/planted_objects.cpp)
corvanth_usage_requirements(planted_objects)
target_link_libraries(CorvanthCPP PRIVATE planted_objects)'
layer_faults+=("stacktrace/planted_objects.cpp (layer 4, Crash reporter) includes console.h (layer 8, Console)")
command_faults+=(
    "the library sends Planted.objectLibrary (stacktrace/planted_objects.cpp:"
    "stacktrace/planted_objects.cpp calls the link's line writer corvanth_detail::putPipe("
)
unlisted_fault="the archive libCorvanthCPP.a holds planted_stray.o, which library-facts.json does not list"
layer_faults+=("$unlisted_fault")
command_faults+=("$unlisted_fault")
symbol_faults+=("$unlisted_fault")

build=$scratch/build
build_the_library "$scratch/copy" "$scratch" -DCORVANTH_WERROR=OFF
cp "$build/CorvanthCPPLib/CMakeFiles/corvanth_objects.dir/strlib.cpp.o" "$scratch/planted_stray.o"
ar q "$build/CorvanthCPPLib/libCorvanthCPP.a" "$scratch/planted_stray.o"

status=0
# expect_check_fails NAME CHECK EXPECTED...: the check CHECK (layers,
# commands, symbols) has failed, as it must, and named every EXPECTED text.
expect_check_fails() {
    local name=$1 check=$2 output
    output=$(cat "$scratch/$check.out")
    shift 2
    if [ "$(cat "$scratch/$check.status")" -eq 0 ]; then
        echo "the $name passed the copy with planted faults:" >&2
        echo "$output" >&2
        status=1
    fi
    expect_faults_named "$name" "$output" "$@" || status=1
}

run_the_checks "$repository" "$build" "$stand_in" "$scratch"
expect_check_fails "layer check" layers "${layer_faults[@]}"
expect_check_fails "command check" commands "${command_faults[@]}"
expect_check_fails "symbol check" symbols "${symbol_faults[@]}"

for function in "${undeclared_functions[@]}"; do
    if ! grep "no previous declaration for" "$scratch/build.log" | grep -qF -- "$function"; then
        echo "the compiler did not warn that $function has no previous declaration:" >&2
        cat "$scratch/build.log" >&2
        status=1
    fi
done
exit $status

#!/bin/sh
# System calls per console line: runs ReverseFile in console mode through the
# stand-in back end on a file of LINES lines (default 100000) under strace,
# and prints the system calls that the program itself made per line printed,
# the three most frequent of them, and the figure for the program and the
# back end together (what "strace -c -f" counts).
#
# Usage: benchmarks/console_syscalls.sh [BUILD_DIR] [LINES]
# BUILD_DIR defaults to build (the dev preset's); it must hold ReverseFile
# and the stand-in. Needs strace.
set -eu

build=$(cd "${1:-build}" && pwd)
lines=${2:-100000}
command -v strace >/dev/null || { echo "console_syscalls.sh: strace is not installed" >&2; exit 2; }
[ -x "$build/ReverseFile/ReverseFile" ] || { echo "console_syscalls.sh: no ReverseFile in $build" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
awk -v n="$lines" 'BEGIN { for (i = 0; i < n; i++) printf "line %d of the file, with \"quotes\" and a tab\t\n", i }' \
    >"$work/lines.txt"
echo lines.txt >"$work/typed.txt"
mkdir "$work/trace"

(cd "$work" && env -u NOCONSOLE -u JBETRACE PATH="$build/standins/bin:$PATH" HOME="$work" \
    CORVANTH_JAVA_INPUT="$work/typed.txt" CORVANTH_JAVA_CONSOLE=/dev/null \
    strace -f -ff -o "$work/trace/call" "$build/ReverseFile/ReverseFile" </dev/null >/dev/null 2>&1)

# The program is the process that ran ReverseFile; every other is the back end.
program=$(grep -l 'execve(".*ReverseFile"' "$work"/trace/call.* | head -n 1)
calls() { grep -vc -e '^+++' -e '^---' "$@" | awk -F: '{ total += $NF } END { print total }'; }
ours=$(calls "$program")
all=$(calls "$work"/trace/call.*)
awk -v ours="$ours" -v all="$all" -v n="$lines" 'BEGIN {
    printf "program: %d system calls, %.3f per console line\n", ours, ours / n
    printf "program and back end: %d system calls, %.3f per console line\n", all, all / n
}'
echo "the program's most frequent calls:"
sed -n 's/^\([a-z_0-9]*\)(.*/\1/p' "$program" | sort | uniq -c | sort -rn | head -n 3

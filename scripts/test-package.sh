#!/usr/bin/env bash
# Builds programs against the library the three ways its users do, and runs
# them in plain mode (NOCONSOLE=t) and through corvanth-run-console:
#   - installed: the release preset installed into build-package/prefix,
#     found with find_package, built with no build type;
#   - subproject: the source tree through add_subdirectory;
#   - pkg-config: a plain Makefile, against the installed package.
# Then tests/package/headers.cpp, which includes every installed header,
# must compile without a warning under g++ and clang++ with a consumer's
# strictest usual warnings made errors. Then it checks the runner's help and
# its errors, runs a program by its bare name, and moves the installed
# prefix: a crash report must then say once that the symboliser cannot be
# run, and name its lines again when CORVANTH_SYMBOLISER or the moved runner
# names the moved symboliser.
# The programs are tests/package/hello.cpp (the README's quick start) and
# tests/package/main.cpp, whose crash report must name its function, main.cpp
# and the line that raised the error, however it was built (the pkg-config
# flags alone carry what that needs). Against the installed package, own_names.cpp defines
# names the library could have used inside; it must link and run its own.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
work=$root/build-package
progress=$root/scripts/build-with-progress.sh
programs=$root/tests/package
rm -rf "$work/prefix" "$work/moved" "$work/installed" "$work/subproject" "$work/makefile"
mkdir -p "$work/makefile"

fail() {
    echo "test-package: $*" >&2
    exit 1
}

# expect_output WHAT EXPECTED COMMAND...: the command's standard output must
# be exactly EXPECTED.
expect_output() {
    local what=$1 expected=$2
    shift 2
    local got
    got=$("$@") || fail "$what: exit status $?"
    [ "$got" = "$expected" ] || fail "$what: printed '$got', expected '$expected'"
}

crash_line=$(grep -n 'the line the crash report names' "$programs/main.cpp" | cut -d: -f1)

# crash_report WHAT COMMAND...: the command must fail; prints what it wrote
# on its standard error stream.
crash_report() {
    local what=$1 report
    shift
    report=$("$@" 2>&1 >/dev/null) && fail "$what: ended normally"
    printf '%s' "$report"
}

# expect_crash_report_lines WHAT COMMAND...: the command's crash report must
# name the program's function that raised the error, with main.cpp and the
# line.
expect_crash_report_lines() {
    local what=$1 report
    shift
    report=$(crash_report "$what" "$@")
    [[ $report =~ " main.cpp:$crash_line "\ +"main()" ]] \
        || fail "$what: no main.cpp:$crash_line with its function in the report:"$'\n'"$report"
}

hello_input=$'ada\ngrace\n\n'
hello_output=$'Names, one a line, then an empty line:\nHello, ADA!\nHello, GRACE!'

# check_programs WHAT FOLDER RUNNER: hello and main in FOLDER, in plain mode,
# then hello in console mode through the console runner RUNNER.
check_programs() {
    local what=$1 folder=$2 runner=$3
    expect_output "$what hello" "$hello_output" env NOCONSOLE=t "$folder/hello" <<<"$hello_input"
    expect_output "$what main" "system error count 0" env NOCONSOLE=t "$folder/main"
    expect_crash_report_lines "$what main crash" env NOCONSOLE=t "$folder/main" crash

    local console=$work/console-$what.txt input=$work/typed-$what.txt
    printf '%s' "$hello_input" >"$input"
    rm -f "$console"
    NOCONSOLE=t CORVANTH_JAVA_CONSOLE=$console CORVANTH_JAVA_INPUT=$input "$runner" "$folder/hello" </dev/null \
        || fail "$what hello in console mode: exit status $?"
    grep -q "Hello, GRACE!" "$console" || fail "$what hello in console mode: console shows: $(cat "$console")"
    echo "$what: passed"
}

# check_headers: every installed header is included by headers.cpp, which
# each compiler builds with the package's flags from pkg-config.
check_headers() {
    local header name cxx
    for header in "$work/prefix/include/CorvanthCPP/"*.h; do
        name=$(basename "$header")
        grep -qx "#include \"$name\"" "$programs/headers.cpp" || fail "headers: headers.cpp does not include $name"
    done
    local flags
    flags=$(PKG_CONFIG_PATH=$work/prefix/lib/pkgconfig pkg-config --cflags corvanthcpp)
    for cxx in g++ clang++; do
        "$cxx" -std=c++17 -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wsign-conversion -Werror $flags \
            -c "$programs/headers.cpp" -o "$work/headers-$cxx.o" || fail "headers: $cxx warns about the public headers"
    done
    echo "headers: passed"
}

cd "$root"
scripts/install-deps.sh tests
cmake --preset release -B "$work/library" -DCMAKE_INSTALL_PREFIX="$work/prefix" >/dev/null
"$progress" "Building the release library" cmake --build "$work/library" -j"$(nproc)"
# The release preset builds the library and the stand-ins, nothing more.
release_targets=$(cmake --build "$work/library" --target help)
for unwanted in FiveTicks ReverseFile test_vector bench_vector; do
    ! grep -qw "$unwanted" <<<"$release_targets" || fail "the release preset builds $unwanted"
done
cmake --install "$work/library" >/dev/null

cmake -S "$programs/installed" -B "$work/installed" -DCMAKE_PREFIX_PATH="$work/prefix" >/dev/null
"$progress" "Building against the installed package" cmake --build "$work/installed" -j"$(nproc)"
check_programs installed "$work/installed" "$work/prefix/bin/corvanth-run-console"
expect_output "installed own_names" $'own getOption CPPFONT\nown getStatus 7\nown putPipe hello\nown eventQueue 3\n[hello]' \
    env NOCONSOLE=t "$work/installed/own_names"

cmake -S "$programs/subproject" -B "$work/subproject" -DCORVANTH_SOURCE_DIR="$root" >/dev/null
"$progress" "Building with the library as a subproject" cmake --build "$work/subproject" -j"$(nproc)"
check_programs subproject "$work/subproject" "$work/subproject/corvanth/standins/bin/corvanth-run-console"

PKG_CONFIG_PATH=$work/prefix/lib/pkgconfig "$progress" "Building through pkg-config" \
    make -C "$work/makefile" -f "$programs/Makefile" SOURCE_DIR="$programs"
check_programs pkg-config "$work/makefile" "$work/prefix/bin/corvanth-run-console"

check_headers

runner=$work/prefix/bin/corvanth-run-console
usage=$("$runner" --help) || fail "runner --help: exit status $?"
[[ $usage == "usage: corvanth-run-console PROGRAM [ARGS...]"* ]] || fail "runner --help printed: $usage"
complaint=$("$runner" no-such-program 2>&1) && fail "runner no-such-program: ended normally"
[[ $complaint != *$'\n'* && $complaint == *"'no-such-program'"* ]] \
    || fail "runner no-such-program: expected one line naming it, got: $complaint"
console=$work/console-bare-name.txt
printf '%s' "$hello_input" >"$work/typed-bare-name.txt"
rm -f "$console"
(cd "$work/installed" && CORVANTH_JAVA_CONSOLE=$console CORVANTH_JAVA_INPUT=$work/typed-bare-name.txt \
    "$runner" hello </dev/null) || fail "runner hello from its folder: exit status $?"
grep -q "Hello, GRACE!" "$console" || fail "runner hello from its folder: console shows: $(cat "$console")"
echo "runner: passed"

# The programs built against the installed package keep the symboliser's
# old path after the prefix moves.
mv "$work/prefix" "$work/moved"
old_symboliser=$work/prefix/libexec/corvanth/symboliser
report=$(crash_report "moved prefix crash" env NOCONSOLE=t "$work/installed/main" crash)
notice=" *** (No file names or line numbers: the symboliser $old_symboliser cannot be run; set CORVANTH_SYMBOLISER to its path.)"
[ "$(grep -cxF -- "$notice" <<<"$report")" = 1 ] \
    || fail "moved prefix crash: the report does not say once that the symboliser cannot be run:"$'\n'"$report"
[[ $report != *"main.cpp:"* ]] || fail "moved prefix crash: a location without a symboliser:"$'\n'"$report"
expect_crash_report_lines "moved prefix crash with CORVANTH_SYMBOLISER" \
    env NOCONSOLE=t CORVANTH_SYMBOLISER="$work/moved/libexec/corvanth/symboliser" "$work/installed/main" crash
console=$work/console-moved.txt
rm -f "$console"
# The report goes to the console; the shell's note of the abort goes nowhere.
{ CORVANTH_JAVA_CONSOLE=$console "$work/moved/bin/corvanth-run-console" "$work/installed/main" crash </dev/null; } \
    2>/dev/null && fail "moved prefix crash through the runner: ended normally"
grep -qF " main.cpp:$crash_line " "$console" \
    || fail "moved prefix crash through the runner: no main.cpp:$crash_line in the console:"$'\n'"$(cat "$console")"
echo "moved prefix: passed"

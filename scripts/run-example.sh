#!/usr/bin/env bash
# run-example.sh NAME [ARGS...]
#
# Builds the example program NAME (examples/NAME/NAME.cpp, in the run
# preset's build-run/) with the stand-in back end, and runs it in the
# stand-in, in this terminal and in the current folder, where its pictures
# go. A new example needs only its folder and file: a build that does not
# list it yet in build-run/examples/example-names.txt is configured again.
# A name that can't be built is refused with the reason, before anything
# is configured when the reason is known then: a name of other characters
# than letters, digits and _, a folder without NAME.cpp, or a name the
# build has refused already (build-run/examples/refused-examples.txt; it
# refuses a name that it uses itself). Once built,
# build-run/standins/bin/corvanth-run-console build-run/examples/NAME runs
# it again without the build step.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
refusals=$root/build-run/examples/refused-examples.txt
rule="an example is examples/NAME/NAME.cpp, NAME made of letters, digits and _"

# Why the build refused to build the example NAME; nothing when it did not.
refusal() {
    [ -f "$refusals" ] || return 0
    grep -m1 "^$1: " "$refusals" | cut -d' ' -f2- || true
}

# The examples that run: those that fit the rule and that the build has not
# refused.
examples() {
    (cd "$root/examples" && for folder in */; do
        name=${folder%/}
        if [[ $name =~ ^[A-Za-z0-9_]+$ ]] && [ -f "$name/$name.cpp" ] && [ -z "$(refusal "$name")" ]; then
            printf ' %s' "$name"
        fi
    done)
}

# Refuses NAME, saying why, and names the examples that run.
refuse() {
    echo "run-example.sh: $1; the examples are:$(examples)" >&2
    exit 2
}

if [ $# -eq 0 ] || [ "$1" = --help ] || [ "$1" = -h ]; then
    echo "usage: run-example.sh NAME [ARGS...] ($rule); the examples are:$(examples)" >&2
    [ $# -gt 0 ] && exit 0
    exit 2
fi
name=$1
shift
if [[ ! $name =~ ^[A-Za-z0-9_]+$ ]]; then
    refuse "'$name' can't name an example ($rule)"
elif [ ! -f "$root/examples/$name/$name.cpp" ]; then
    refuse "no example named '$name': there is no examples/$name/$name.cpp ($rule)"
fi
refused_because() {
    refuse "examples/$name can't be built: ${1:-the build does not list it}; give its folder and file another name"
}
why=$(refusal "$name")
[ -z "$why" ] || refused_because "$why"
status=0
"$root/scripts/build-for-running.sh" "$name" examples/example-names.txt || status=$?
[ "$status" -ne 3 ] || refused_because "$(refusal "$name")"
[ "$status" -eq 0 ] || exit "$status"
exec "$root/build-run/standins/bin/corvanth-run-console" "$root/build-run/examples/$name" "$@"

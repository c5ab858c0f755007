#!/usr/bin/env bash
# run-example.sh NAME [ARGS...]
#
# Builds the example program NAME (examples/NAME/NAME.cpp, in the run
# preset's build-run/) with the stand-in back end, and runs it in the
# stand-in, in this terminal and in the current folder, where its pictures
# go. A new example needs only its folder and file: a build that does not
# list it yet in build-run/examples/example-names.txt is configured again.
# Once built, build-run/standins/bin/corvanth-run-console
# build-run/examples/NAME runs it again without the build step.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
examples() {
    (cd "$root/examples" && for folder in */; do
        [ -f "$folder${folder%/}.cpp" ] && printf ' %s' "${folder%/}"
    done)
}
if [ $# -eq 0 ] || [ "$1" = --help ] || [ "$1" = -h ]; then
    echo "usage: run-example.sh NAME [ARGS...]; the examples are:$(examples)" >&2
    [ $# -gt 0 ] && exit 0
    exit 2
fi
name=$1
shift
if [[ ! $name =~ ^[A-Za-z0-9_]+$ ]] || [ ! -f "$root/examples/$name/$name.cpp" ]; then
    echo "run-example.sh: no example named '$name'; the examples are:$(examples)" >&2
    exit 2
fi
"$root/scripts/build-for-running.sh" "$name" examples/example-names.txt
exec "$root/build-run/standins/bin/corvanth-run-console" "$root/build-run/examples/$name" "$@"

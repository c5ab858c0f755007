#!/usr/bin/env bash
# The run scripts configure the build only when its folder has no build
# files yet: the first run configures, a second run of either script goes
# straight to the build, and a folder whose configuring failed (a cache
# but no build files) is configured again; so is a build whose list of
# examples does not name the example to run yet. Two runs started together
# on a build folder that does not exist yet configure it once: the second
# says that it waits, and waits for the first to finish building. They run
# on a copy of the scripts, with a cmake that records its calls in place of
# the real one.
#
#     run_scripts_configure_once.sh REPOSITORY SCRATCH_FOLDER
set -euo pipefail

repository=$1
scratch=$2
rm -rf "$scratch"
mkdir -p "$scratch/scripts" "$scratch/examples/Demo" "$scratch/bin"
for script in run-reversefile.sh run-example.sh build-for-running.sh build-with-progress.sh; do
    cp "$repository/scripts/$script" "$scratch/scripts/"
done
printf '#!/bin/sh\n' >"$scratch/scripts/install-deps.sh"
chmod +x "$scratch/scripts/install-deps.sh"
touch "$scratch/examples/Demo/Demo.cpp"
log=$scratch/cmake-calls
# With HOLD set, configuring goes on only once the file HOLD exists.
cat >"$scratch/bin/cmake" <<'FAKE'
#!/bin/sh
echo "$*" >>"$CMAKE_CALLS"
if [ "$1" = --preset ]; then
    while [ -n "${HOLD-}" ] && [ ! -e "$HOLD" ]; do sleep 0.1; done
    mkdir -p build-run/standins/bin build-run/examples
    touch build-run/CMakeCache.txt build-run/Makefile
    (cd examples && for folder in */; do echo "${folder%/}"; done) >build-run/examples/example-names.txt
    printf '#!/bin/sh\necho "ran $*"\n' >build-run/standins/bin/corvanth-run-console
    chmod +x build-run/standins/bin/corvanth-run-console
fi
FAKE
chmod +x "$scratch/bin/cmake"
export PATH="$scratch/bin:$PATH" CMAKE_CALLS=$log

status=0
# Runs the command and checks how many times the build has been configured
# in all so far.
expect_configured() {
    local times=$1
    shift
    local output
    output=$("$@" 2>&1) || { echo "failed: $* : $output" >&2; status=1; return; }
    local configured
    configured=$(grep -c '^--preset run$' "$log" || true)
    if [ "$configured" -ne "$times" ]; then
        echo "after $*: configured $configured times, not $times; cmake calls:" >&2
        cat "$log" >&2
        status=1
    fi
    if ! grep -q "^ran $scratch/build-run/" <<<"$output"; then
        echo "after $*: the program did not run: $output" >&2
        status=1
    fi
}

expect_configured 1 "$scratch/scripts/run-reversefile.sh"
expect_configured 1 "$scratch/scripts/run-reversefile.sh"
expect_configured 1 "$scratch/scripts/run-example.sh" Demo
rm "$scratch/build-run/Makefile"
expect_configured 2 "$scratch/scripts/run-example.sh" Demo
# An example added since the build was configured, which the build's list
# of examples does not name yet, configures it once more; then no more.
mkdir "$scratch/examples/Fresh"
touch "$scratch/examples/Fresh/Fresh.cpp"
expect_configured 3 "$scratch/scripts/run-example.sh" Fresh
expect_configured 3 "$scratch/scripts/run-example.sh" Fresh
expect_configured 3 "$scratch/scripts/run-example.sh" Demo
builds=$(grep -c '^--build ' "$log" || true)
if [ "$builds" -ne 7 ]; then
    echo "built $builds times, not 7" >&2
    status=1
fi

# within_a_minute COMMAND...: waits until COMMAND holds, for a minute at most.
within_a_minute() {
    local tries=600
    until "$@"; do
        tries=$((tries - 1))
        [ "$tries" -gt 0 ] || return 1
        sleep 0.1
    done
}
rm -rf "$scratch/build-run"
: >"$log"
export HOLD=$scratch/go-on
"$scratch/scripts/run-reversefile.sh" >"$scratch/first.out" 2>&1 &
first=$!
within_a_minute grep -q '^--preset run$' "$log" || echo "the first run did not start configuring" >&2
"$scratch/scripts/run-example.sh" Demo >"$scratch/second.out" 2>&1 &
second=$!
if ! within_a_minute grep -qx 'Waiting for another run script to finish building in build-run/ ...' \
    "$scratch/second.out"; then
    echo "the second run did not say that it waits: $(cat "$scratch/second.out")" >&2
    status=1
fi
calls=$(cat "$log")
touch "$HOLD"
if [ "$calls" != "--preset run" ]; then
    echo "the second run called cmake while the first was configuring:"$'\n'"$calls" >&2
    status=1
fi
for run in first second; do
    if ! wait "${!run}" || ! grep -q "^ran $scratch/build-run/" "$scratch/$run.out"; then
        echo "the $run run failed: $(cat "$scratch/$run.out")" >&2
        status=1
    fi
done
configured=$(grep -c '^--preset run$' "$log" || true)
if [ "$configured" -ne 1 ]; then
    echo "two runs at once configured $configured times, not once: $(cat "$log")" >&2
    status=1
fi
exit $status

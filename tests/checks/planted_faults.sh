# Sourced by the scripts that run the project's checks on a build of their
# own, of a copy of the project with faults planted in it or of the project
# as it is.
#
#     build_the_library SOURCE SCRATCH_FOLDER [CMAKE_OPTION...]
#
# Configures SOURCE in SCRATCH_FOLDER/build for its library alone,
# unoptimised, and builds the library. What cmake says goes to
# SCRATCH_FOLDER/configure.log and build.log, and is shown when it fails.
build_the_library() {
    local source=$1 scratch=$2
    shift 2
    cmake -S "$source" -B "$scratch/build" -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-O0 \
        -DCORVANTH_TESTS=OFF -DCORVANTH_BENCHMARKS=OFF -DCORVANTH_EXERCISE=OFF -DCORVANTH_EXAMPLES=OFF \
        -DCORVANTH_INSTALL=OFF "$@" >"$scratch/configure.log" 2>&1 || {
        cat "$scratch/configure.log" >&2
        return 1
    }
    cmake --build "$scratch/build" --target CorvanthCPP -j"$(nproc)" >"$scratch/build.log" 2>&1 || {
        cat "$scratch/build.log" >&2
        return 1
    }
}

#     run_the_checks REPOSITORY BUILD STAND_IN OUTPUT_FOLDER
#
# Runs the layer, command and symbol checks of REPOSITORY on BUILD, all at
# once; each check writes what it says to OUTPUT_FOLDER/CHECK.out and its
# status to OUTPUT_FOLDER/CHECK.status (CHECK: layers, commands, symbols).
run_the_checks() {
    local repository=$1 build=$2 stand_in=$3 output=$4 check
    for check in layers commands symbols; do
        local arguments=("$build")
        [ $check = commands ] && arguments+=("$stand_in")
        {
            python3 "$repository/scripts/check-$check.py" "${arguments[@]}" >"$output/$check.out" 2>&1 &&
                echo 0 >"$output/$check.status" || echo $? >"$output/$check.status"
        } &
    done
    wait
}

#     expect_faults_named CHECK OUTPUT EXPECTED...
#
# Run where the check has failed, as it must: fails unless OUTPUT names
# every EXPECTED text, showing OUTPUT then.
expect_faults_named() {
    local check=$1 output=$2 status=0
    shift 2
    for expected in "$@"; do
        if ! grep -qF -- "$expected" <<<"$output"; then
            echo "missing from the $check's output: $expected" >&2
            status=1
        fi
    done
    [ $status -eq 0 ] || echo "$output" >&2
    return $status
}

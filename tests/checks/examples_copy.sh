# Sourced by the tests of the examples' build and run script: a small copy
# of the repository, with the real scripts, presets, warnings and
# examples/CMakeLists.txt, and the real cmake, whose top-level
# CMakeLists.txt stands in for the library with the few names the examples
# use (among them targets of the project's own, standin_java and
# symboliser), so that nothing big is built.

# make_examples_copy REPOSITORY SCRATCH_FOLDER: makes the copy, with no
# example yet.
make_examples_copy() {
    local repository=$1 scratch=$2
    rm -rf "$scratch"
    mkdir -p "$scratch/scripts" "$scratch/examples" "$scratch/cmake"
    for script in run-example.sh build-for-running.sh build-with-progress.sh; do
        cp "$repository/scripts/$script" "$scratch/scripts/"
    done
    printf '#!/bin/sh\n' >"$scratch/scripts/install-deps.sh"
    chmod +x "$scratch/scripts/install-deps.sh"
    cp "$repository/CMakePresets.json" "$scratch/"
    cp "$repository/examples/CMakeLists.txt" "$scratch/examples/"
    cp "$repository/cmake/CorvanthWarnings.cmake" "$scratch/cmake/"
    cat >"$scratch/CMakeLists.txt" <<'CMAKE'
cmake_minimum_required(VERSION 3.22)
project(ExamplesAlone LANGUAGES CXX)
# What the examples' CMakeLists.txt takes from the project, as small as can be,
# and the presets' settings that only the project reads.
set(read_by_the_project ${CORVANTH_TESTS} ${CORVANTH_BENCHMARKS} ${CORVANTH_EXERCISE} ${CORVANTH_EXAMPLES})
add_library(corvanth_nothing INTERFACE)
add_library(CorvanthCPP::CorvanthCPP ALIAS corvanth_nothing)
function(corvanth_enable_stack_traces target)
endfunction()
add_custom_target(standin_java)
add_custom_target(symboliser)
# A target of the project's own with a warning, which the dev build fails.
file(WRITE ${PROJECT_BINARY_DIR}/strict.cpp "int strict() { int unused = 0; return 1; }\n")
add_library(corvanth_strict OBJECT ${PROJECT_BINARY_DIR}/strict.cpp)
set_target_properties(corvanth_strict PROPERTIES EXCLUDE_FROM_ALL ON)
# A runner that runs the program as it is, and a record of each configuring.
file(WRITE ${PROJECT_BINARY_DIR}/standins/bin/corvanth-run-console "#!/bin/sh\nexec \"$@\"\n")
file(CHMOD ${PROJECT_BINARY_DIR}/standins/bin/corvanth-run-console PERMISSIONS OWNER_READ OWNER_WRITE
     OWNER_EXECUTE)
file(APPEND ${PROJECT_BINARY_DIR}/configurings "configured\n")
add_subdirectory(examples)
include(cmake/CorvanthWarnings.cmake)
corvanth_set_warnings(${PROJECT_SOURCE_DIR})
CMAKE
}

# write_example SCRATCH_FOLDER NAME [FILE [STATEMENT]]: writes the example
# program FILE (NAME.cpp by default) in examples/NAME, which prints
# "NAME runs" after STATEMENT.
write_example() {
    local scratch=$1 name=$2
    local file=${3:-$name.cpp} statement=${4-}
    mkdir -p "$scratch/examples/$name"
    printf '#include <cstdio>\nint main() {\n    %s\n    std::puts("%s runs");\n}\n' "$statement" "$name" \
        >"$scratch/examples/$name/$file"
}

# configurings SCRATCH_FOLDER: how many times build-run/ has been configured.
configurings() {
    grep -c configured "$1/build-run/configurings" 2>/dev/null || echo 0
}

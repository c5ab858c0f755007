#!/usr/bin/env bash
# install-deps.sh [run|tests]
#
# Installs the Debian packages that are missing for running programs (run,
# the default: the compiler, CMake, make, addr2line for the symboliser, and
# zlib for the pictures of the stand-in back end)
# or for building and running the tests and benchmarks (tests: those, plus
# GoogleTest, Google Benchmark, pkg-config, clang for the package check of
# the public headers and for the symbol check, which reads their
# declarations from it, and Python for the checks of the project's sources).
set -euo pipefail
run_packages=(cmake g++ make binutils zlib1g-dev)
test_packages=(clang pkgconf libgtest-dev libgmock-dev libbenchmark-dev bsdutils python3)
case ${1:-run} in
  run) packages=("${run_packages[@]}") ;;
  tests) packages=("${run_packages[@]}" "${test_packages[@]}") ;;
  *)
    echo "usage: install-deps.sh [run|tests]" >&2
    exit 2
    ;;
esac
missing=()
for p in "${packages[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing ${missing[*]}" >&2
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq "${missing[@]}"
fi

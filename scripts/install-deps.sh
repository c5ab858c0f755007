#!/usr/bin/env bash
# install-deps.sh [run|tests|fuzz|format]
#
# Installs the Debian packages that are missing for running programs (run,
# the default: the compiler, CMake, make, addr2line for the symboliser, and
# zlib for the pictures of the stand-in back end)
# or for building and running the tests and benchmarks (tests: those, plus
# GoogleTest, Google Benchmark, pkg-config, clang for the package check of
# the public headers and for the symbol check, which reads their
# declarations from it, and Python for the checks of the project's sources),
# or the fuzz harnesses (fuzz: the run packages, plus clang and its
# libFuzzer and sanitizer runtimes), or for the formatting check (format:
# clang-format).
# Run by a user other than root, it installs through sudo, which may ask
# for a password; without sudo it names the missing packages and the
# command that installs them as root, and fails.
set -euo pipefail
run_packages=(cmake g++ make binutils zlib1g-dev)
test_packages=(clang pkgconf libgtest-dev libgmock-dev libbenchmark-dev bsdutils python3)
fuzz_packages=(clang libclang-rt-dev)
case ${1:-run} in
  run) packages=("${run_packages[@]}") ;;
  tests) packages=("${run_packages[@]}" "${test_packages[@]}") ;;
  fuzz) packages=("${run_packages[@]}" "${fuzz_packages[@]}") ;;
  format) packages=(clang-format) ;;
  *)
    echo "usage: install-deps.sh [run|tests|fuzz|format]" >&2
    exit 2
    ;;
esac
missing=()
for p in "${packages[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
[ ${#missing[@]} -gt 0 ] || exit 0
as_root=()
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null; then
    echo "install-deps.sh: missing packages: ${missing[*]}; there is no sudo here, so install them as root:" \
      "apt-get update && apt-get install -y ${missing[*]}" >&2
    exit 1
  fi
  as_root=(sudo)
  echo "Installing ${missing[*]} with sudo, which may ask for your password" >&2
else
  echo "Installing ${missing[*]}" >&2
fi
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"

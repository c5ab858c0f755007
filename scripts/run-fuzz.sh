#!/usr/bin/env bash
# Builds every fuzz harness with clang's libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs each for the given number of seconds
# (default 30), starting from the committed seeds. A crash or a broken oracle
# stops the run; the input that caused it is left in build-fuzz/findings/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-30}
scripts/install-deps.sh
command -v clang++ >/dev/null || { sudo_cmd=(); [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo); "${sudo_cmd[@]}" apt-get install -y -qq clang libclang-rt-dev; }
cmake --preset fuzz >/dev/null
scripts/build-with-progress.sh "Building the fuzz harnesses" cmake --build --preset fuzz -j"$(nproc)"
mkdir -p build-fuzz/findings
for harness in build-fuzz/fuzz/fuzz_*; do
  name=${harness##*/fuzz_}
  work=build-fuzz/corpus/$name
  mkdir -p "$work"
  echo "== $name: ${seconds}s"
  "$harness" -max_total_time="$seconds" -max_len=4096 -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix=build-fuzz/findings/"$name"- "$work" fuzz/corpus/"$name" 2>&1 | tail -n 30
done

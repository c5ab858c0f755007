#!/usr/bin/env bash
# Checks that every tracked C++ source is formatted as the repository's
# .clang-format has it (clang-format 14), and names each file that is not.
# Installs clang-format when it is missing. To mend a file:
# clang-format -i FILE.
set -euo pipefail
cd "$(dirname "$0")/.."
format=$(command -v clang-format-14 || command -v clang-format || true)
if [ -z "$format" ]; then
    scripts/install-deps.sh format
    format=$(command -v clang-format)
fi
git ls-files -z '*.cpp' '*.h' | xargs -0 "$format" --dry-run --Werror
echo "Formatting: every tracked C++ source is clean ($("$format" --version))"

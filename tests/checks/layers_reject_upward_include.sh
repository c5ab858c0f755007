#!/usr/bin/env bash
# The layer check fails on a copy of the library in which the event parser
# includes the console again, and on a file that the layer table leaves out;
# each fault is named.
#
#     layers_reject_upward_include.sh REPOSITORY SCRATCH_FOLDER
set -euo pipefail
source "$(dirname "$0")/planted_faults.sh"

repository=$1
scratch=$2
rm -rf "$scratch"
mkdir -p "$scratch"
cp -r "$repository/CorvanthCPPLib" "$repository/ARCHITECTURE.md" "$scratch/"
echo '#include "console.h"' >>"$scratch/CorvanthCPPLib/private/eventparser.cpp"
touch "$scratch/CorvanthCPPLib/private/unlisted.h"

if output=$(python3 "$repository/scripts/check-layers.py" "$scratch" 2>&1); then
    echo "the layer check passed a tree with an upward include:" >&2
    echo "$output" >&2
    exit 1
fi
expect_faults_named "layer check" "$output" \
    "(layer 6, Protocol) includes console.h (layer 8, Console), a layer above it" \
    "private/unlisted.h is in no layer"

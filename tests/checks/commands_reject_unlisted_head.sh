#!/usr/bin/env bash
# The command check fails on a copy of the library in which an operation
# sends GObject.setOpacity, which the stand-in's table has no row for, and
# another builds a command from a head that is no literal; each fault is
# named.
#
#     commands_reject_unlisted_head.sh REPOSITORY SCRATCH_FOLDER
set -euo pipefail
source "$(dirname "$0")/planted_faults.sh"

repository=$1
scratch=$2
rm -rf "$scratch"
mkdir -p "$scratch/standins/java"
cp -r "$repository/CorvanthCPPLib" "$scratch/"
cp "$repository/standins/java/protocol.cpp" "$scratch/standins/java/"
cat >>"$scratch/CorvanthCPPLib/platform_objects.cpp" <<'CODE'

void Platform::setOpacity(GObject* gobj, double opacity) {
    CommandLine("GObject.setOpacity").id(gobj).real(opacity).send();
}

void Platform::sendNamed(const char* head) {
    CommandLine(head).send();
}
CODE

if output=$(python3 "$repository/scripts/check-commands.py" "$scratch" 2>&1); then
    echo "the command check passed a library that sends a command without a stand-in row:" >&2
    echo "$output" >&2
    exit 1
fi
expect_faults_named "command check" "$output" "the library sends GObject.setOpacity (platform_objects.cpp:" \
    "builds a CommandLine whose head is no string literal"

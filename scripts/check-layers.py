#!/usr/bin/env python3
"""Checks that every #include "..." of the library follows its layers.

The layer table is the one in ARCHITECTURE.md (section "Layers, and what may
include what"): one row per layer, its number, its name and the library's
files in it as patterns relative to CorvanthCPPLib/, each between backticks.
A file may include the files of its own layer and of the layers below it,
never one above. Every file of the library must be in exactly one layer,
every pattern must name a file, and every quoted include must name a file of
the library.

    scripts/check-layers.py [REPOSITORY]

The default is the repository that holds this script.
"""

import fnmatch
import os
import re
import sys

LAYERS_HEADING = "## Layers, and what may include what"
ROW = re.compile(r"^\|\s*(\d+)\s*\|([^|]*)\|(.*)\|\s*$")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def layer_table(architecture):
    """The rows of the layer table: (number, name, [patterns])."""
    rows = []
    in_section = False
    with open(architecture, encoding="utf-8") as doc:
        for line in doc:
            if line.startswith("## "):
                in_section = line.strip() == LAYERS_HEADING
                continue
            match = ROW.match(line) if in_section else None
            if match:
                patterns = re.findall(r"`([^`]+)`", match.group(3))
                rows.append((int(match.group(1)), match.group(2).strip(), patterns))
    return rows


def library_files(library):
    """Every header and source of the library, relative to its folder."""
    found = []
    for folder, _, names in os.walk(library):
        for name in names:
            if name.endswith((".h", ".cpp")):
                found.append(os.path.relpath(os.path.join(folder, name), library))
    return sorted(found)


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..")
    library = os.path.join(root, "CorvanthCPPLib")
    rows = layer_table(os.path.join(root, "ARCHITECTURE.md"))
    if not rows:
        print("check-layers: ARCHITECTURE.md has no layer table under " + repr(LAYERS_HEADING), file=sys.stderr)
        return 1
    files = library_files(library)
    faults = []

    layer_of = {}
    for number, name, patterns in rows:
        for pattern in patterns:
            matched = [f for f in files if fnmatch.fnmatchcase(f, pattern)]
            if not matched:
                faults.append("the pattern %s of layer %d names no file" % (pattern, number))
            for f in matched:
                if f in layer_of and layer_of[f][0] != number:
                    faults.append("%s is in layer %d and in layer %d" % (f, layer_of[f][0], number))
                layer_of.setdefault(f, (number, name))
    for f in files:
        if f not in layer_of:
            faults.append("%s is in no layer" % f)

    includes = 0
    for f in files:
        if f not in layer_of:
            continue
        with open(os.path.join(library, f), encoding="utf-8") as source:
            for line_number, line in enumerate(source, 1):
                match = INCLUDE.match(line)
                if not match:
                    continue
                includes += 1
                target = match.group(1)
                where = "%s:%d" % (f, line_number)
                if target not in layer_of:
                    faults.append("%s includes %s, which is no file of the library's layers" % (where, target))
                    continue
                own, target_layer = layer_of[f], layer_of[target]
                if target_layer[0] > own[0]:
                    faults.append(
                        "%s (layer %d, %s) includes %s (layer %d, %s), a layer above it"
                        % (where, own[0], own[1], target, target_layer[0], target_layer[1])
                    )

    for fault in faults:
        print("check-layers: " + fault, file=sys.stderr)
    if faults:
        print("check-layers: the layer table is in ARCHITECTURE.md", file=sys.stderr)
        return 1
    print("check-layers: %d files, %d includes, all within their layers" % (len(files), includes))
    return 0


if __name__ == "__main__":
    sys.exit(main())

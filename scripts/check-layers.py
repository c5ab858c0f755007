#!/usr/bin/env python3
"""Checks that every include of the library follows its layers.

The layer table is the one in ARCHITECTURE.md (section "Layers, and what may
include what"): one row per layer, its number, its name and the library's
files in it as patterns relative to CorvanthCPPLib/, each between backticks.
A file may include the files of its own layer and of the layers below it,
never one above.

The facts come from the build (scripts/libraryfacts.py): the library's files
are the sources its targets compile, whatever their extension, its public
headers, and every header that the compiler resolves from them; a file's
includes are the ones the compiler resolves for it, at any depth of the
include tree of each unit, with the macros that unit defines, and when it
preprocesses that file alone with the library's compile command; so a macro,
a comment or a line break in an include, or a relative path, changes
nothing. Every file of the library must be in exactly one layer, every
pattern must name a file, and no file of the library may include another
file of the project.

    scripts/check-layers.py [BUILD_FOLDER]

The default is the dev build of the repository that holds this script; the
layer table is read from the repository that the build was configured from.
"""

import fnmatch
import os
import re
import sys

import libraryfacts

LAYERS_HEADING = "## Layers, and what may include what"
ROW = re.compile(r"^\|\s*(\d+)\s*\|([^|]*)\|(.*)\|\s*$")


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


def include_graph(facts, library, faults):
    """Every file of the library and what it includes: {file: {included, ...}}.

    Files are absolute paths. Each unit's include tree is taken whole, with
    its compile command and the macros it defines; then each file that the
    compiler reaches inside the library, the public headers among them, is
    preprocessed alone in turn, with the compile command of the unit that
    reached it (the public headers with the first unit's), so that an
    include that a guard skips in every unit is seen too."""
    for unit in facts.units:
        if not unit.source.startswith(library + os.sep):
            faults.append("%s is compiled into the library but lies outside CorvanthCPPLib/" % unit.source)
    graph, done = {}, set()
    wave = {unit.source: unit for unit in facts.units}
    for header in facts.public_headers:
        wave.setdefault(os.path.realpath(header), facts.units[0])
    while wave:
        jobs = list(wave.items())
        done.update(wave)
        trees = libraryfacts.in_parallel(lambda job: libraryfacts.include_tree(job[1], job[0]), jobs)
        wave = {}
        for (path, unit), edges in zip(jobs, trees):
            graph.setdefault(path, set())
            for including, included in edges:
                graph.setdefault(including, set()).add(included)
                if included.startswith(library + os.sep) and included not in done:
                    wave.setdefault(included, unit)
    return graph


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "build")
    facts = libraryfacts.Facts(build)
    root, library = facts.project, facts.library
    rows = layer_table(os.path.join(root, "ARCHITECTURE.md"))
    if not rows:
        print("check-layers: ARCHITECTURE.md has no layer table under " + repr(LAYERS_HEADING), file=sys.stderr)
        return 1
    faults = libraryfacts.unlisted_faults(facts)
    graph = include_graph(facts, library, faults)
    name = {path: os.path.relpath(path, library) for path in graph if path.startswith(library + os.sep)}
    files = sorted(name.values())

    layer_of = {}
    for number, layer_name, patterns in rows:
        for pattern in patterns:
            matched = [f for f in files if fnmatch.fnmatchcase(f, pattern)]
            if not matched:
                faults.append("the pattern %s of layer %d names no file of the library" % (pattern, number))
            for f in matched:
                if f in layer_of and layer_of[f][0] != number:
                    faults.append("%s is in layer %d and in layer %d" % (f, layer_of[f][0], number))
                layer_of.setdefault(f, (number, layer_name))
    for f in files:
        if f not in layer_of:
            faults.append("%s is in no layer" % f)

    includes = 0
    for path in sorted(name, key=name.get):
        own = layer_of.get(name[path])
        for target in sorted(graph[path]):
            if not target.startswith(library + os.sep):
                if target.startswith(root + os.sep):
                    outside = os.path.relpath(target, root)
                    faults.append("%s includes %s, which is no file of the library" % (name[path], outside))
                continue
            includes += 1
            theirs = layer_of.get(name[target])
            if own and theirs and theirs[0] > own[0]:
                faults.append(
                    "%s (layer %d, %s) includes %s (layer %d, %s), a layer above it"
                    % (name[path], own[0], own[1], name[target], theirs[0], theirs[1])
                )

    for fault in faults:
        print("check-layers: " + fault, file=sys.stderr)
    if faults:
        print("check-layers: the layer table is in ARCHITECTURE.md", file=sys.stderr)
        return 1
    print("check-layers: %d files, %d includes within the library, all within their layers" % (len(files), includes))
    return 0


if __name__ == "__main__":
    sys.exit(main())

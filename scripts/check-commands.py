#!/usr/bin/env python3
"""Checks that every command line goes through the one encoder, and that the
stand-in back end has a row for every head the library can send.

Both facts come from the build (scripts/libraryfacts.py):
- The link's line writers are its functions corvanth_detail::putPipe...; the
  encoder's unit is the object that defines the constructor of
  corvanth_detail::CommandLine. nm tells which of the library's objects
  refer to a writer: none may but the encoder's (and the link's own units,
  which define them). So no line reaches the link without passing through
  CommandLine.
- Every head is the argument of a call to that constructor. The compiler
  shows every such call in its GIMPLE dump (-fdump-tree-gimple), however the
  type was spelled (an alias, braces, a macro) and in whichever unit: its
  argument must be a string literal, and that literal is the head.
The stand-in's table comes from the stand-in itself: "java --command-heads"
prints the head of each of its rows. The check covers
what the library can send, not what some test happens to send.

    scripts/check-commands.py [BUILD_FOLDER [STAND_IN]]

The defaults are the dev build of the repository that holds this script and
the stand-in built there, standins/bin/java.
"""

import os
import re
import subprocess
import sys

import libraryfacts

ENCODER = "corvanth_detail::CommandLine::CommandLine(char const*)"
WRITER_PREFIX = "corvanth_detail::putPipe"
CONSTRUCTION = re.compile(r"^\s*\[([^\]]*)\] corvanth_detail::CommandLine::CommandLine \((.*)\);$")
LOCATION = re.compile(r"\[[^\]]*:\d+:\d+\] ")
LITERAL = re.compile(r'^"((?:[^"\\]|\\.)*)"$')


def unit_symbols(facts):
    """What each unit's object defines and what it refers to: {unit: (defined, referenced)}."""
    found = libraryfacts.in_parallel(lambda unit: libraryfacts.symbols(unit.object, "-C"), facts.units)
    return {
        unit: ({name for kind, name in pairs if kind not in "Uw"}, {name for kind, name in pairs if kind in "Uw"})
        for unit, pairs in zip(facts.units, found)
    }


def writer_faults(facts, symbols, encoder, library):
    """One fault for each unit but the encoder's that calls a line writer."""
    writers = {name for defined, _ in symbols.values() for name in defined if name.startswith(WRITER_PREFIX)}
    if not writers:
        return ["no unit of the library defines a line writer %s..." % WRITER_PREFIX]
    faults = []
    for unit in facts.units:
        defined, referenced = symbols[unit]
        if unit is encoder or defined & writers:
            continue
        for writer in sorted(referenced & writers):
            faults.append(
                "%s calls the link's line writer %s: only the encoder's unit, %s, may"
                % (relative(unit.source, library), writer, relative(encoder.source, library))
            )
    return faults


def constructions(unit):
    """The constructor calls of CommandLine in a unit: [(where, argument)]."""
    result = unit.run(["-O0", "-g0", "-fdump-tree-gimple-lineno=stdout", "-S", "-o", os.devnull])
    if result.returncode != 0:
        raise SystemExit("the compiler could not compile %s:\n%s" % (unit.source, result.stderr))
    calls = []
    for line in result.stdout.splitlines():
        match = CONSTRUCTION.match(line)
        if match:
            arguments = LOCATION.sub("", match.group(2))
            calls.append((match.group(1), arguments.split(", ", 1)[1] if ", " in arguments else ""))
    return calls


def library_heads(units, library, faults):
    """Every head that the units can send: {head: [file:line, ...]}."""
    heads = {}
    for unit, calls in zip(units, libraryfacts.in_parallel(constructions, units)):
        for where, argument in calls:
            where = relative(os.path.join(unit.directory, where), library)
            literal = LITERAL.match(argument)
            if literal:
                heads.setdefault(literal.group(1), set()).add(where)
            else:
                faults.append("%s builds a CommandLine whose head is no string literal: %s" % (where, argument))
    return heads


def stand_in_rows(stand_in, faults):
    """The heads of the stand-in's table, as it lists them itself."""
    try:
        listed = subprocess.run([stand_in, "--command-heads"], capture_output=True, text=True)
    except OSError as failure:
        faults.append("the stand-in %s could not run: %s" % (stand_in, failure.strerror))
        return set()
    if listed.returncode != 0:
        faults.append("%s --command-heads failed: %s" % (stand_in, listed.stderr.strip()))
    return set(listed.stdout.split())


def relative(path, library):
    return os.path.relpath(os.path.normpath(path), library)


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "build")
    stand_in = sys.argv[2] if len(sys.argv) > 2 else os.path.join(build, "standins", "bin", "java")
    facts = libraryfacts.Facts(build)
    library = facts.library
    symbols = unit_symbols(facts)
    encoders = [unit for unit in facts.units if ENCODER in symbols[unit][0]]
    if len(encoders) != 1:
        print("check-commands: %d units of the library define %s, not one" % (len(encoders), ENCODER), file=sys.stderr)
        return 1
    faults = writer_faults(facts, symbols, encoders[0], library)
    # Only the encoder's unit and those that call its constructor can build a line.
    builders = [unit for unit in facts.units if unit is encoders[0] or ENCODER in symbols[unit][1]]
    heads = library_heads(builders, library, faults)
    rows = stand_in_rows(stand_in, faults)
    if not heads:
        faults.append("the library sends no command that the check can find")
    if not rows:
        faults.append("%s lists no row of its table" % stand_in)
    for head in sorted(set(heads) - rows if rows else ()):
        faults.append(
            "the library sends %s (%s), which has no row in the stand-in's command table"
            % (head, ", ".join(sorted(heads[head])))
        )
    for fault in faults:
        print("check-commands: " + fault, file=sys.stderr)
    if faults:
        print("check-commands: the table is table() in standins/java/protocol.cpp", file=sys.stderr)
        return 1
    print("check-commands: all %d heads the library sends have a row in the stand-in's table" % len(heads))
    return 0


if __name__ == "__main__":
    sys.exit(main())

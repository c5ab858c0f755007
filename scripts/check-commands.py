#!/usr/bin/env python3
"""Checks that every command line goes through the one encoder, and that the
stand-in back end has a row for every head the library can send.

Both facts come from the build (scripts/libraryfacts.py):
- The link's line writers are its functions corvanth_detail::putPipe...; the
  link's units are the objects that define them, the encoder's unit the
  object that defines the constructor of corvanth_detail::CommandLine. nm
  tells which of the library's objects refer to what the link's units
  define: a writer only the encoder's unit may; the link's test seam, which
  hands out or replaces the link's descriptors, no unit of the library; and
  anything else of the link's only when it is one of the services that the
  layers above ask for (LINK_SERVICES), so that a new way to write a line
  can't slip past under another name. Within the encoder's unit, only the
  members of the encoder's classes may call a writer, as the compiler's
  GIMPLE dump (-fdump-tree-gimple) shows each function's calls. So no line
  reaches the link without passing through CommandLine.
- Every head is the argument of a call to that constructor. The compiler
  shows every such call in its GIMPLE dump, however the type was spelled (an
  alias, braces, a macro) and in whichever unit: its argument must be a
  string literal, and that literal is the head.
The GIMPLE dump is g++'s: in a build made with another compiler, g++ reads
each source with the compile command's options that change what it
declares (defines, include paths, the standard). The stand-in's table comes
from the stand-in itself: "java --command-heads" prints the head of each of
its rows. The check covers what the library can send, not what some test
happens to send.

    scripts/check-commands.py [BUILD_FOLDER [STAND_IN]]

The defaults are the dev build of the repository that holds this script and
the stand-in built there, standins/bin/java.
"""

import os
import re
import shutil
import subprocess
import sys

import libraryfacts

# The status of a check that could not run here (ctest's SKIP_RETURN_CODE).
SKIPPED = 77
ENCODER = "corvanth_detail::CommandLine::CommandLine(char const*)"
# The classes of the encoder, whose members alone may call a line writer.
ENCODER_CLASSES = ("corvanth_detail::CommandLine::", "corvanth_detail::CommandBatch::")
WRITER_PREFIX = "corvanth_detail::putPipe"
LINK_NAMESPACE = "corvanth_detail::"
# The link's test seam, for the tests alone: it hands out the link's
# descriptors (to write past the encoder), puts others in their place, or
# stretches the waits of the program's end.
LINK_TEST_SEAM = {"currentLink", "connectLink", "disconnectLink", "stretchEndWaitsForTests"}
# What the layers above may ask of the link besides writing lines.
LINK_SERVICES = {
    "setProgramName",
    "initPipe",
    "closeTraceLog",
    "getPipe",
    "closeLinkAndWaitForBackEnd",
    "awaitBackEndStatus",
    "setBackEndGoneHook",
    "setCommandShowsHook",
    "noteBackEndAnswered",
    "terminateBackEnd",
    "backEndIsClosing",
}
CONSTRUCTION = re.compile(r"^\s*\[([^\]]*)\] corvanth_detail::CommandLine::CommandLine \((.*)\);$")
LOCATION = re.compile(r"\[[^\]]*:\d+:\d+\] ")
LITERAL = re.compile(r'^"((?:[^"\\]|\\.)*)"$')
STRING_LITERAL = re.compile(r'"(?:[^"\\]|\\.)*"')
ABI_TAG = re.compile(r"\[abi:[^\]]*\]")


def unit_symbols(facts):
    """What each unit's object defines and what it refers to: {unit: (defined, referenced)}."""
    found = libraryfacts.in_parallel(lambda unit: libraryfacts.symbols(unit.object, "-C"), facts.units)
    return {
        unit: ({name for kind, name in pairs if kind not in "Uw"}, {name for kind, name in pairs if kind in "Uw"})
        for unit, pairs in zip(facts.units, found)
    }


def short_name(symbol):
    """A demangled name of the link's without its namespace, abi tags and parameters."""
    return ABI_TAG.sub("", symbol[len(LINK_NAMESPACE) :]).split("(", 1)[0]


def link_faults(facts, symbols, encoder, library):
    """One fault for each unit but the link's that refers to what the link
    defines without being allowed to: a line writer (the encoder's unit
    alone may), the test seam, or anything that is no service of the link's.
    Also gives the short names of the link's writers."""
    links = [unit for unit in facts.units if any(name.startswith(WRITER_PREFIX) for name in symbols[unit][0])]
    if not links:
        return ["no unit of the library defines a line writer %s..." % WRITER_PREFIX], set()
    own = {name for unit in links for name in symbols[unit][0] if name.startswith(LINK_NAMESPACE)}
    writers = {short_name(name) for name in own if name.startswith(WRITER_PREFIX)}
    faults = []
    for unit in facts.units:
        if unit in links:
            continue
        where = relative(unit.source, library)
        for symbol in sorted(symbols[unit][1] & own):
            name = short_name(symbol)
            if name in writers:
                if unit is not encoder:
                    faults.append(
                        "%s calls the link's line writer %s: only the encoder's unit, %s, may"
                        % (where, symbol, relative(encoder.source, library))
                    )
            elif name in LINK_TEST_SEAM:
                faults.append(
                    "%s calls the link's test seam %s, which hands out or replaces the link's descriptors:"
                    " only the tests may" % (where, symbol)
                )
            elif name not in LINK_SERVICES:
                faults.append(
                    "%s refers to the link's %s, which is neither a line writer nor one of the link's services"
                    " (LINK_SERVICES in scripts/check-commands.py): a line goes to the back end only through"
                    " the encoder" % (where, symbol)
                )
    return faults, writers


def gimple(facts, unit):
    """The unit's GIMPLE dump, with each statement's place, by g++."""
    options = ["-O0", "-g0", "-fdump-tree-gimple-lineno=stdout", "-S", "-o", os.devnull]
    if facts.compiler_id == "GNU":
        result = unit.run(options)
    else:
        result = subprocess.run(
            ["g++", *unit.declaring_options(), *options, unit.source],
            cwd=unit.directory,
            capture_output=True,
            text=True,
        )
    if result.returncode != 0:
        raise SystemExit("the compiler could not compile %s:\n%s" % (unit.source, result.stderr))
    return result.stdout


def functions(dump):
    """The functions of a GIMPLE dump: [(header, [line, ...])]. Each starts
    with its header at the start of a line: its return type, name and
    parameters."""
    found = []
    for line in dump.splitlines():
        if line and not line.startswith((" ", "{", "}", "[", "__attribute__")):
            found.append((line, []))
        elif found:
            found[-1][1].append(line)
    return found


def encoder_faults(unit, dump, writers, library):
    """One fault for each function of the encoder's unit that calls a line
    writer, or takes its address, but is no member of the encoder's classes
    (a lambda, say, in a function of another)."""
    mention = re.compile(r"(?<![\w:])(?:%s)?(%s)(?!\w)" % (LINK_NAMESPACE, "|".join(sorted(writers))))
    faults = []
    for header, body in functions(dump):
        start = header.find(LINK_NAMESPACE)
        if start >= 0 and header.startswith(ENCODER_CLASSES, start):
            continue
        for line in body:
            called = mention.search(STRING_LITERAL.sub('""', line))
            if called:
                faults.append(
                    "%s: %s calls the link's line writer %s: only the members of the encoder's classes may"
                    % (relative(unit.source, library), header, called.group(1))
                )
                break
    return faults


def constructions(dump):
    """The constructor calls of CommandLine in a GIMPLE dump: [(where, argument)]."""
    calls = []
    for line in dump.splitlines():
        match = CONSTRUCTION.match(line)
        if match:
            arguments = LOCATION.sub("", match.group(2))
            calls.append((match.group(1), arguments.split(", ", 1)[1] if ", " in arguments else ""))
    return calls


def library_heads(dumps, library, faults):
    """Every head that the units can send: {head: [file:line, ...]}."""
    heads = {}
    for unit, dump in dumps.items():
        for where, argument in constructions(dump):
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
    if facts.compiler_id != "GNU" and not shutil.which("g++"):
        print("check-commands: skipped: the heads come from g++'s GIMPLE dump, and g++ is not on the PATH")
        return SKIPPED
    library = facts.library
    symbols = unit_symbols(facts)
    encoders = [unit for unit in facts.units if ENCODER in symbols[unit][0]]
    if len(encoders) != 1:
        print("check-commands: %d units of the library define %s, not one" % (len(encoders), ENCODER), file=sys.stderr)
        return 1
    faults, writers = link_faults(facts, symbols, encoders[0], library)
    faults += libraryfacts.unlisted_faults(facts)
    # Only the encoder's unit and those that call its constructor can build a line.
    builders = [unit for unit in facts.units if unit is encoders[0] or ENCODER in symbols[unit][1]]
    dumps = dict(zip(builders, libraryfacts.in_parallel(lambda unit: gimple(facts, unit), builders)))
    if writers:
        faults += encoder_faults(encoders[0], dumps[encoders[0]], writers, library)
    heads = library_heads(dumps, library, faults)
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

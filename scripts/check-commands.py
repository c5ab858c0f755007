#!/usr/bin/env python3
"""Checks that the stand-in back end has a row for every command the library can send.

Every command line of the library is built by a CommandLine whose head is a
string literal, as in CommandLine("GObject.setColor") or
CommandLine print("JBEConsole.print"). Each such head must have its row in
the stand-in's command table (the function table() of
standins/java/protocol.cpp), which ends the stand-in on any line without one.
The check reads the sources, not what some test happens to send, so a
command that no test sends is checked too. A CommandLine built from anything
but a literal is a fault as well: its head could not be checked.

    scripts/check-commands.py [REPOSITORY]

The default is the repository that holds this script.
"""

import os
import re
import sys

# The encoder itself, which declares and defines CommandLine.
ENCODER = ("private/commandline.h", "private/commandline.cpp")
COMMAND_LINE = re.compile(r"\bCommandLine(?:\s+\w+)?\s*\(")
HEAD = re.compile(r'\s*"([^"\\]*)"\s*\)')
ROW = re.compile(r'\{\s*"([^"\\]+)"\s*,\s*"')
TABLE_START = "const std::vector<Row>& table() {"
TABLE_END = "return rows;"


def without_comments(text):
    """The text with its comments blanked out, line breaks kept."""
    pattern = r"//[^\n]*|/\*.*?\*/|\"(?:\\.|[^\"\\\n])*\""
    return re.sub(
        pattern,
        lambda m: m.group(0) if m.group(0)[0] == '"' else re.sub(r"[^\n]", " ", m.group(0)),
        text,
        flags=re.S,
    )


def library_heads(library, faults):
    """Every head the library sends: {head: [file:line, ...]}."""
    heads = {}
    for folder, _, names in os.walk(library):
        for name in sorted(names):
            path = os.path.join(folder, name)
            relative = os.path.relpath(path, library)
            if not name.endswith((".h", ".cpp")) or relative in ENCODER:
                continue
            with open(path, encoding="utf-8") as source:
                code = without_comments(source.read())
            for call in COMMAND_LINE.finditer(code):
                where = "%s:%d" % (relative, code.count("\n", 0, call.start()) + 1)
                head = HEAD.match(code, call.end())
                if head:
                    heads.setdefault(head.group(1), []).append(where)
                else:
                    faults.append("%s builds a CommandLine whose head is no string literal" % where)
    return heads


def stand_in_heads(protocol, faults):
    """The heads of the rows of the stand-in's command table."""
    with open(protocol, encoding="utf-8") as source:
        code = without_comments(source.read())
    start = code.find(TABLE_START)
    end = code.find(TABLE_END, start)
    if start < 0 or end < 0:
        faults.append("%s has no command table %r" % (protocol, TABLE_START))
        return set()
    return set(ROW.findall(code, start, end))


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..")
    faults = []
    heads = library_heads(os.path.join(root, "CorvanthCPPLib"), faults)
    rows = stand_in_heads(os.path.join(root, "standins", "java", "protocol.cpp"), faults)
    if not heads:
        faults.append("the library sends no command that the check can find")
    for head in sorted(set(heads) - rows):
        faults.append(
            "the library sends %s (%s), which has no row in the stand-in's command table"
            % (head, ", ".join(heads[head]))
        )
    for fault in faults:
        print("check-commands: " + fault, file=sys.stderr)
    if faults:
        print("check-commands: the table is table() in standins/java/protocol.cpp", file=sys.stderr)
        return 1
    print("check-commands: all %d commands of the library have a row in the stand-in's table" % len(heads))
    return 0


if __name__ == "__main__":
    sys.exit(main())

"""What the project's checks learn of the library from its build.

The build writes library-facts.json in its folder (CorvanthCPPLib/
CMakeLists.txt): the project's folder, the archive, the objects archived in it, the public headers
and where compile_commands.json is. Each object's compile command there names
the source it is compiled from, whatever its extension, and the flags it is
compiled with; the checks run the same compiler with the same flags to learn
what it resolves (includes, calls), and nm to learn what the objects define
and reference.
"""

import json
import os
import shlex
import subprocess
from concurrent.futures import ThreadPoolExecutor

# Options of a compile command that name its output or make it write more
# files: the checks give their own.
OPTIONS_WITH_VALUE = {"-o", "-MF", "-MT", "-MQ"}
OPTIONS_ALONE = {"-c", "-MD", "-MMD", "-Werror"}


class Unit:
    """One object of the library: the source it is compiled from and how."""

    def __init__(self, obj, source, directory, arguments):
        self.object = obj
        self.source = source
        self.directory = directory
        self.arguments = arguments  # the compiler and its flags, no output, no source

    def run(self, extra, source=None):
        """Runs the compiler on the source (or another file) with extra options."""
        return subprocess.run(
            self.arguments + extra + [source or self.source],
            cwd=self.directory,
            capture_output=True,
            text=True,
        )


class Facts:
    def __init__(self, build):
        path = os.path.join(build, "library-facts.json")
        if not os.path.exists(path):
            raise SystemExit("%s is missing: configure the build first (cmake --preset dev)" % path)
        with open(path, encoding="utf-8") as facts:
            data = json.load(facts)
        self.project = os.path.realpath(data["project"])
        self.library = os.path.join(self.project, "CorvanthCPPLib")
        self.archive = data["archive"]
        self.objects = data["objects"]
        self.public_headers = sorted(data["public_headers"])
        with open(data["compile_commands"], encoding="utf-8") as commands:
            entries = json.load(commands)
        by_object = {}
        for entry in entries:
            arguments = entry.get("arguments") or shlex.split(entry["command"])
            output = arguments[arguments.index("-o") + 1] if "-o" in arguments else None
            if output:
                by_object[os.path.normpath(os.path.join(entry["directory"], output))] = entry
        self.units = []
        for obj in self.objects:
            entry = by_object.get(os.path.normpath(obj))
            if entry is None:
                raise SystemExit("compile_commands.json has no command for the library's object %s" % obj)
            arguments = entry.get("arguments") or shlex.split(entry["command"])
            source = os.path.realpath(os.path.join(entry["directory"], entry["file"]))
            self.units.append(Unit(obj, source, entry["directory"], flags_only(arguments, entry["file"])))


def flags_only(arguments, source):
    """The compile command without its output, its source and -Werror."""
    kept, skip = [], False
    for argument in arguments:
        if skip:
            skip = False
        elif argument in OPTIONS_WITH_VALUE:
            skip = True
        elif argument in OPTIONS_ALONE or argument == source:
            continue
        else:
            kept.append(argument)
    return kept


def direct_includes(unit, path):
    """The files that path includes itself, as the compiler resolves them.

    path is preprocessed as a file of its own (a header too), so that its
    includes are those at depth one of the compiler's include tree (-H),
    whatever spelling, macro or line break they were written with."""
    result = unit.run(["-x", "c++", "-E", "-H", "-o", os.devnull], path)
    if result.returncode != 0:
        raise SystemExit("the compiler could not preprocess %s:\n%s" % (path, result.stderr))
    included = []
    for line in result.stderr.splitlines():
        dots, _, name = line.partition(" ")
        if dots == "." and name:
            included.append(os.path.realpath(os.path.join(unit.directory, name)))
    return included


def in_parallel(function, items):
    """function applied to every item, with as many at once as there are cores."""
    with ThreadPoolExecutor(max_workers=os.cpu_count() or 4) as pool:
        return list(pool.map(function, items))


def symbols(path, *options):
    """nm's symbols of an object: (type, name) pairs, with nm's options."""
    result = subprocess.run(["nm", *options, path], capture_output=True, text=True, check=True)
    # Each line is a 16-digit value or blanks, the type letter and the name.
    return [(line[17], line[19:]) for line in result.stdout.splitlines() if len(line) > 19 and line[18] == " "]

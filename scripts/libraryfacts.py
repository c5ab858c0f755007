"""What the project's checks learn of the library from its build.

The build writes library-facts.json in its folder (CorvanthCPPLib/
CMakeLists.txt): the project's folder, the compiler, the archive, the objects
archived in it, the public headers and where compile_commands.json is. Each
object's compile command there names the source it is compiled from,
whatever its extension, and the flags it is compiled with; the checks run
the same compiler with the same flags to learn what it resolves (includes,
calls), and nm to learn what the objects define and reference. Every object
that the archive holds (ar t) must be one of those objects: one that the
facts leave out would escape every check, so each check names it as a
fault.
"""

import collections
import json
import os
import re
import shlex
import subprocess
from concurrent.futures import ThreadPoolExecutor

# Options of a compile command that name its output or make it write more
# files: the checks give their own.
OPTIONS_WITH_VALUE = {"-o", "-MF", "-MT", "-MQ"}
OPTIONS_ALONE = {"-c", "-MD", "-MMD", "-Werror"}
# The options of a compile command that change what a source declares and
# includes, which any compiler reads alike.
DECLARING_OPTION = re.compile(r"^(-D|-U|-I|-iquote|-isystem|-std=|-include$)")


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

    def declaring_options(self):
        """The options of the compile command that change what the source
        declares and includes, for another compiler than the build's."""
        options, keep_next = [], False
        for argument in self.arguments[1:]:
            if keep_next:
                options.append(argument)
                keep_next = False
            elif DECLARING_OPTION.match(argument):
                options.append(argument)
                keep_next = argument in ("-D", "-U", "-I", "-iquote", "-isystem", "-include")
        return options


class Facts:
    def __init__(self, build):
        path = os.path.join(build, "library-facts.json")
        if not os.path.exists(path):
            raise SystemExit("%s is missing: configure the build first (cmake --preset dev)" % path)
        with open(path, encoding="utf-8") as facts:
            data = json.load(facts)
        self.project = os.path.realpath(data["project"])
        self.library = os.path.join(self.project, "CorvanthCPPLib")
        self.compiler_id = data["compiler_id"]
        self.archive = data["archive"]
        self.objects = data["objects"]
        self.unlisted = unlisted_members(self.archive, self.objects)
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


def unlisted_members(archive, objects):
    """The members of the archive (ar t) that are none of the objects."""
    if not os.path.exists(archive):
        raise SystemExit("%s is missing: build the library first" % archive)
    listed = subprocess.run(["ar", "t", archive], capture_output=True, text=True, check=True)
    unlisted = collections.Counter(listed.stdout.split()) - collections.Counter(map(os.path.basename, objects))
    return sorted(unlisted.elements())


def unlisted_faults(facts):
    """One fault for each member of the archive that the facts leave out."""
    return [
        "the archive %s holds %s, which library-facts.json does not list, so no check sees it"
        " (link it into the archive as an object library; see CorvanthCPPLib/CMakeLists.txt)"
        % (os.path.basename(facts.archive), member)
        for member in facts.unlisted
    ]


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


def include_tree(unit, path):
    """Every include in path's include tree, as the compiler resolves them:
    [(including file, included file)].

    path is preprocessed as a file of its own (a header too) with the unit's
    compile command, and every level of the compiler's include tree (-H) is
    kept: so a header's includes are those it makes with the macros that
    path defines before including it, whatever spelling, macro or line break
    they were written with. A file included again is skipped by its guard,
    and so is missing from the tree below the files that include it again."""
    result = unit.run(["-x", "c++", "-E", "-H", "-o", os.devnull], path)
    if result.returncode != 0:
        raise SystemExit("the compiler could not preprocess %s:\n%s" % (path, result.stderr))
    edges, parents = [], [os.path.realpath(path)]
    for line in result.stderr.splitlines():
        dots, _, name = line.partition(" ")
        if not name or not dots or dots.strip("."):
            continue
        included = os.path.realpath(os.path.join(unit.directory, name))
        del parents[len(dots) :]
        edges.append((parents[-1], included))
        parents.append(included)
    return edges


def in_parallel(function, items):
    """function applied to every item, with as many at once as there are cores."""
    with ThreadPoolExecutor(max_workers=os.cpu_count() or 4) as pool:
        return list(pool.map(function, items))


def symbols(path, *options):
    """nm's symbols of an object: (type, name) pairs, with nm's options."""
    result = subprocess.run(["nm", *options, path], capture_output=True, text=True, check=True)
    # Each line is a 16-digit value or blanks, the type letter and the name.
    return [(line[17], line[19:]) for line in result.stdout.splitlines() if len(line) > 19 and line[18] == " "]

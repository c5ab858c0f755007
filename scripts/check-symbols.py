#!/usr/bin/env python3
"""Checks that the library's archive defines no global symbol that a
program's own could collide with.

A global symbol of the archive must belong to the library's internal
namespace corvanth_detail, to the crash reporter's namespaces exceptions and
stacktrace, or to the standard library; or else the public headers must
declare it. For a function or variable of its own (a strong symbol, an
explicit specialisation of a template among them, or a free function that is
no template), they must declare it with the whole signature: the archive's
mangled name must be one of theirs, so that an undeclared overload of a
public name, a free operator of public types or a specialisation that no
header declares is refused. For what the compiler makes on behalf
of a declaration (a class's type data and vtable, the instances of a
template, the members it defines implicitly), the outermost name must be one
that the public headers declare at global scope.

The declarations come from the compiler: clang++ compiles a file that
includes every public header, with the library's definitions and include
paths, and dumps its syntax tree (the standard headers, compiled ahead into
a precompiled header, are left out of the dump); each declaration there
carries its mangled name. So a name declared under a condition that the
build does not meet is no declaration. The archive's symbols come from nm;
an object of the archive that the build's facts do not list is a fault too.

    scripts/check-symbols.py [BUILD_FOLDER [ARCHIVE]]

The defaults are the dev build of the repository that holds this script and
its archive.
"""

import json
import os
import re
import subprocess
import sys
import tempfile

import libraryfacts

LIBRARY_NAMESPACES = {"corvanth_detail", "exceptions", "stacktrace", "std", "__gnu_cxx", "__cxxabiv1"}
DECLARATIONS = {
    "FunctionDecl",
    "CXXMethodDecl",
    "CXXConstructorDecl",
    "CXXDestructorDecl",
    "CXXConversionDecl",
    "VarDecl",
}
# The placement forms of operator new and delete, which <new> defines inline:
# an unoptimised build leaves copies of them in the archive.
STANDARD_INLINE = {"_ZnwmPv", "_ZnamPv", "_ZdlPvS_", "_ZdaPvS_"}
STANDARD_ABBREVIATION = re.compile(r"^S[absiod]|^S[0-9A-Z]*_")
SOURCE_NAME = re.compile(r"^(\d+)")
CALL_OFFSET = re.compile(r"^(h n?\d+_|v n?\d+_n?\d+_)".replace(" ", ""))


def public_declarations(facts, scratch):
    """The mangled names that the public headers declare, and the names they
    declare at global scope."""
    unit = facts.units[0]
    clang = ["clang++", *unit.declaring_options()]
    headers = [os.path.realpath(header) for header in facts.public_headers]
    probe = os.path.join(scratch, "public.cpp")
    with open(probe, "w", encoding="utf-8") as out:
        out.writelines('#include "%s"\n' % header for header in headers)
    # The headers outside the library that a file of the library includes
    # (clang's include tree, -H), compiled ahead.
    result = subprocess.run(
        clang + ["-E", "-H", "-o", os.devnull, probe], capture_output=True, text=True, cwd=unit.directory
    )
    if result.returncode != 0:
        raise SystemExit("clang++ could not preprocess the public headers:\n%s" % result.stderr)
    standard, parents = set(), [probe]

    def ours(path):
        return path == probe or path.startswith(facts.library + os.sep)

    for line in result.stderr.splitlines():
        dots, _, name = line.partition(" ")
        if not name or dots != "." * len(dots):
            continue
        path = os.path.realpath(os.path.join(unit.directory, name))
        del parents[len(dots) :]
        parents.append(path)
        if not ours(path) and ours(parents[-2]):
            standard.add(path)
    prefix = os.path.join(scratch, "standard.h")
    with open(prefix, "w", encoding="utf-8") as out:
        out.writelines('#include "%s"\n' % path for path in sorted(standard))
    subprocess.run(clang + ["-x", "c++-header", prefix, "-o", prefix + ".pch"], check=True, cwd=unit.directory)
    result = subprocess.run(
        clang + ["-include-pch", prefix + ".pch", "-fsyntax-only", "-Xclang", "-ast-dump=json", probe],
        capture_output=True,
        text=True,
        cwd=unit.directory,
    )
    if result.returncode != 0:
        raise SystemExit("clang++ could not compile the public headers:\n%s" % result.stderr)
    tree = json.loads(result.stdout)
    mangled, names = set(), set()

    def visit(node, global_scope):
        kind = node.get("kind", "")
        if kind.endswith(("Stmt", "Expr", "Operator", "Literal")):
            return
        if kind in DECLARATIONS and "mangledName" in node:
            mangled.update(variants(node["mangledName"]))
        if global_scope and node.get("name") and kind.endswith("Decl"):
            names.add(node["name"])
        for child in node.get("inner", []):
            visit(child, global_scope and kind in ("TranslationUnitDecl", "LinkageSpecDecl"))

    visit(tree, True)
    return mangled, names


def variants(name):
    """The mangled name and the names of its other constructor or destructor
    variants, which the compiler may emit in its place."""
    found = {name}
    for one, others in (("C1E", ("C2E",)), ("D1E", ("D0E", "D2E"))):
        if one in name:
            found.update(name.replace(one, other) for other in others)
    return found


def entity(symbol):
    """What a mangled symbol is of: (outer name, own, template).

    own is true for a function or variable of its own, false for what is
    made on behalf of another (type data, vtables, guards, thunks, local
    statics); template is true for an instance of a template."""
    if not symbol.startswith("_Z"):
        return symbol, True, False
    s, own = symbol[2:], True
    while True:
        if s[:2] in ("TV", "TT", "TI", "TS", "GV", "GR", "TH", "TW"):
            s, own = s[2:], False
        elif s[:1] == "T" and CALL_OFFSET.match(s[1:]):
            s, own = s[1 + CALL_OFFSET.match(s[1:]).end():], False
        elif s[:1] == "Z":
            s, own = s[1:], False
        else:
            break
    if s.startswith("N"):
        s = s[1:].lstrip("rVKRO")
    if s.startswith("St") or STANDARD_ABBREVIATION.match(s):
        return "std", own, False
    name = SOURCE_NAME.match(s)
    if not name:
        return "operator", own, s[2:3] == "I"
    length = int(name.group(1))
    rest = s[name.end() + length :]
    return s[name.end() : name.end() + length], own, rest.startswith("I")


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "build")
    facts = libraryfacts.Facts(build)
    archive = sys.argv[2] if len(sys.argv) > 2 else facts.archive
    unlisted = libraryfacts.unlisted_faults(facts)
    with tempfile.TemporaryDirectory() as scratch:
        declared, public_names = public_declarations(facts, scratch)
    defined = sorted(set(libraryfacts.symbols(archive, "-g", "--defined-only")))
    faults, checked = [], 0
    for kind, symbol in defined:
        if symbol.startswith(("DW.ref.", "__", "_GLOBAL_")) or symbol in STANDARD_INLINE:
            continue
        outer, own, template = entity(symbol)
        if outer in LIBRARY_NAMESPACES:
            continue
        checked += 1
        weak = kind in "VWu"
        free = not symbol.startswith(("_ZN", "_ZTV", "_ZTI", "_ZTS", "_ZGV", "_ZT", "_ZZ"))
        if own and (not weak or (free and not template)):
            if symbol not in declared:
                faults.append((symbol, "which no public header declares with this signature"))
        elif outer not in public_names:
            faults.append((symbol, "whose name %s no public header declares at global scope" % outer))
    demangled = subprocess.run(["c++filt"], input="\n".join(s for s, _ in faults), capture_output=True, text=True)
    names = demangled.stdout.split("\n")
    for (symbol, why), name in zip(faults, names):
        print("check-symbols: the archive defines %s, %s" % (name, why), file=sys.stderr)
    if faults:
        print("check-symbols: declare it in a public header, or put it in an anonymous namespace", file=sys.stderr)
        print("check-symbols: or in namespace corvanth_detail", file=sys.stderr)
    for fault in unlisted:
        print("check-symbols: " + fault, file=sys.stderr)
    if faults or unlisted:
        return 1
    print("check-symbols: all %d global symbols of the archive outside its namespaces are declared" % checked)
    return 0


if __name__ == "__main__":
    sys.exit(main())

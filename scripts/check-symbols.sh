#!/usr/bin/env bash
# Checks that the library archive defines no global symbol that a program's
# own names could collide with: every global symbol must belong to the public
# API (a name that the public headers declare at global scope, as
# scripts/declared-names.py finds them), to the crash reporter's
# namespaces exceptions and stacktrace, to the standard library's templates,
# or to the library's internal namespace corvanth_detail. A helper that one
# file uses belongs in an anonymous namespace; one shared by several files
# belongs in corvanth_detail.
#
#     scripts/check-symbols.sh [ARCHIVE [HEADER_FOLDER]]
#
# The defaults are the dev build's archive and this repository's library.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
archive=${1:-$root/build/CorvanthCPPLib/libCorvanthCPP.a}
headers=${2:-$root/CorvanthCPPLib}

# The global names that the public headers declare: classes, functions,
# variables, namespaces and aliases, not the words around them (parameter
# names, members, enumerators).
declared_names=$(python3 "$root/scripts/declared-names.py" "$headers"/*.h)

# The outermost name of each global symbol the archive defines: the namespace
# or class it belongs to, or the name of a free function or variable. A free
# operator is named by the first class in its parameter list that is not the
# standard library's (operator<<(std::ostream&, const Quux&) by Quux), since
# a program finds it through that class; one that takes only standard types
# gets no name and is reported.
outer_names=$(nm -g --defined-only "$archive" | awk 'NF == 3 { print $3 }' | sort -u | awk '
function sourceName(s) {
    if (s ~ /^St/ || s ~ /^S[absiod]/) return "std"
    if (s !~ /^[0-9]/) return ""
    match(s, /^[0-9]+/)
    return substr(s, RLENGTH + 1, substr(s, 1, RLENGTH) + 0)
}
# The outermost name of the first type in a mangled parameter list that is
# neither a built-in nor the standard library'"'"'s, or "". Names nested in a
# class or namespace (N...E), in template arguments (I...E) or in a
# function type (F...E) are skipped, as are the names after St (std::).
function parameterClass(s,    i, c, depth, len, name, wantOuter, skipName) {
    i = 1
    while (i <= length(s)) {
        c = substr(s, i, 1)
        if (c ~ /[0-9]/) {
            match(substr(s, i), /^[0-9]+/)
            len = substr(s, i, RLENGTH) + 0
            name = substr(s, i + RLENGTH, len)
            i += RLENGTH + len
            if (skipName) skipName = 0
            else if (depth == 0 || wantOuter) return name
            wantOuter = 0
        } else if (substr(s, i, 2) == "St") {
            i += 2
            skipName = 1
            wantOuter = 0
        } else if (c == "S") {                 # a standard abbreviation, or a type named before
            i += match(substr(s, i), /^S[0-9A-Z]*_/) ? RLENGTH : 2
            wantOuter = 0
        } else if (c == "N" || c == "I" || c == "F") {
            wantOuter = c == "N" && depth == 0
            depth++
            i++
        } else if (c == "E") {
            depth--
            i++
        } else if (c == "L") {                 # a literal template argument
            i += index(substr(s, i), "E")
        } else if (c == "T" || c == "A") {     # a template parameter, an array bound
            i += match(substr(s, i), /^[TA][0-9]*_/) ? RLENGTH : 1
        } else {
            i += c == "D" ? 2 : 1
        }
    }
    return ""
}
{
    sym = $0
    if (sym ~ /^DW\.ref\./) next          # the compiler'"'"'s references to type data
    if (sym !~ /^_Z/) { print sym; next }
    s = substr(sym, 3)
    while (1) {                            # vtables, type data, guards, thunks, local statics
        if (s ~ /^(T[VIST]|GV|GR|TC)/) { s = substr(s, 3); continue }
        if (s ~ /^Th/) { sub(/^Thn?[0-9]+_/, "", s); continue }
        if (s ~ /^Tv/) { sub(/^Tvn?[0-9]+_n?[0-9]+_/, "", s); continue }
        if (s ~ /^Z/) { s = substr(s, 2); continue }
        break
    }
    if (s ~ /^N/) { s = substr(s, 2); sub(/^[rVKRO]+/, "", s) }
    name = sourceName(s)
    if (name == "" && s ~ /^[a-z][a-z]/) name = parameterClass(substr(s, 3))  # a free operator
    print (name == "" ? "?" sym : name)
}' | sort -u)

# The names outside the library's own namespaces, and those of them that no
# public header declares, each found in one pass.
checked_names=$(grep -vxE 'corvanth_detail|exceptions|stacktrace|std|__gnu_cxx|__.*|_[A-Z].*' <<<"$outer_names" || true)
undeclared=$(LC_ALL=C comm -23 <(LC_ALL=C sort -u <<<"$checked_names") <(LC_ALL=C sort -u <<<"$declared_names"))
for name in $undeclared; do
    echo "check-symbols: $archive defines the global name $name, which no public header declares:" >&2
    echo "  put it in an anonymous namespace or in namespace corvanth_detail" >&2
done
[ -n "$undeclared" ] && exit 1
echo "check-symbols: all $(wc -l <<<"$checked_names") global names of the archive are declared by the public headers"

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
# or class it belongs to, or the name of a free function or variable. Free
# operators are named by the first class in their parameter list.
outer_names=$(nm -g --defined-only "$archive" | awk 'NF == 3 { print $3 }' | sort -u | awk '
function sourceName(s) {
    if (s ~ /^St/ || s ~ /^S[absiod]/) return "std"
    if (s !~ /^[0-9]/) return ""
    match(s, /^[0-9]+/)
    return substr(s, RLENGTH + 1, substr(s, 1, RLENGTH) + 0)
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
    if (name == "" && s ~ /^[a-z][a-z]/) {  # a free operator
        rest = substr(s, 3)
        while (rest != "" && (name = sourceName(rest)) == "") rest = substr(rest, 2)
    }
    print (name == "" ? "?" sym : name)
}' | sort -u)

status=0
count=0
for name in $outer_names; do
    case $name in
    corvanth_detail | exceptions | stacktrace | std | __gnu_cxx | __* | _[A-Z]*) continue ;;
    esac
    count=$((count + 1))
    if ! grep -qxF -- "$name" <<<"$declared_names"; then
        echo "check-symbols: $archive defines the global name $name, which no public header declares:" >&2
        echo "  put it in an anonymous namespace or in namespace corvanth_detail" >&2
        status=1
    fi
done
[ $status -eq 0 ] && echo "check-symbols: all $count global names of the archive are declared by the public headers"
exit $status

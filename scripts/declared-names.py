#!/usr/bin/env python3
"""Prints, one a line, the global names that C++ headers declare.

A name counts when a declaration at global scope (or in an extern block)
introduces it: a class, struct, union or enum, a namespace, a function, a
variable, a typedef or an alias. For a qualified definition such as
Vector<T>::add the outermost name, Vector, counts. Names inside a class, a
namespace or a function body, parameter names, enumerators and operators do
not: the symbols of members and namespaces carry their outer name, and a
free operator is named after the class it takes.

    scripts/declared-names.py HEADER...
"""

import re
import sys

TOKEN = re.compile(r"[A-Za-z_][A-Za-z0-9_]*|::|\[\[|\]\]|\S")
TYPE_KEYS = {"class", "struct", "union", "enum"}


def code_of(text):
    """The text without comments, literals and preprocessor lines."""
    text = re.sub(r"\\\n", " ", text)
    literal = r"//[^\n]*|/\*.*?\*/|\"(?:\\.|[^\"\\])*\"|'(?:\\.|[^'\\])*'"
    text = re.sub(literal, lambda m: " " if m.group(0)[0] == "/" else '""', text, flags=re.S)
    return re.sub(r"^\s*#[^\n]*", "", text, flags=re.M)


def is_name(token):
    return re.match(r"[A-Za-z_]", token) is not None


def skip_group(tokens, i, opening, closing):
    """The index after the group that opens at tokens[i]."""
    depth = 0
    while i < len(tokens):
        depth += tokens[i] == opening
        depth -= tokens[i] == closing
        i += 1
        if depth == 0:
            break
    return i


def without_decorations(tokens):
    """The statement without attributes and template heads."""
    kept, i = [], 0
    while i < len(tokens):
        token = tokens[i]
        if token in ("__attribute__", "alignas"):
            i = skip_group(tokens, i + 1, "(", ")")
        elif token == "[[":
            i = skip_group(tokens, i, "[[", "]]")
        elif token == "template" and tokens[i + 1 : i + 2] == ["<"]:
            i = skip_group(tokens, i + 1, "<", ">")
        else:
            kept.append(token)
            i += 1
    return kept


def outermost(tokens, last):
    """The first name of the qualified name that ends at tokens[last]."""
    first, j = tokens[last], last - 1
    while j >= 0 and tokens[j] == "::":
        j -= 1
        if j >= 0 and tokens[j] == ">":
            depth = 0
            while j >= 0:
                depth += tokens[j] == ">"
                depth -= tokens[j] == "<"
                j -= 1
                if depth == 0:
                    break
        if j < 0 or not is_name(tokens[j]):
            break
        first, j = tokens[j], j - 1
    return first


def declared_name(statement):
    """The global name that one declaration introduces, or None."""
    tokens = without_decorations(statement)
    if not tokens or tokens[0] in ("static_assert", "friend") or "operator" in tokens:
        return None
    if tokens[0] == "using":
        return tokens[1] if len(tokens) > 2 and tokens[2] == "=" else None
    if tokens[0] == "typedef":
        return [t for t in tokens if is_name(t)][-1]
    depth = 0
    for k, token in enumerate(tokens):
        if token == "<":
            depth += 1
        elif token == ">" and depth > 0:
            depth -= 1
        elif token in ("=", "{") and depth == 0:
            break
        elif token == "(" and depth == 0:
            return outermost(tokens, k - 1) if k > 0 and is_name(tokens[k - 1]) else None
    for k, token in enumerate(tokens):
        if token in TYPE_KEYS:
            rest = [t for t in tokens[k + 1 :] if t != "class"]
            return rest[0] if rest and is_name(rest[0]) else None
    end = next((k for k, t in enumerate(tokens) if t in ("=", "[", "{")), len(tokens))
    names = [t for t in tokens[:end] if is_name(t)]
    return names[-1] if names else None


def declared_names(text):
    names, scopes, statement = set(), [], []

    def at_global_scope():
        return all(scope == "extern" for scope in scopes)

    for token in TOKEN.findall(code_of(text)):
        if token == "{":
            plain = without_decorations(statement)
            if plain[:1] == ["namespace"]:
                if at_global_scope() and len(plain) > 1 and is_name(plain[1]):
                    names.add(plain[1])
                scopes.append("namespace")
            elif plain[:1] == ["extern"] and len(plain) <= 2:
                scopes.append("extern")
            else:
                name = declared_name(statement)
                if name and at_global_scope():
                    names.add(name)
                scopes.append("body")
            statement = []
        elif token == "}":
            if scopes:
                scopes.pop()
            statement = []
        elif token == ";":
            name = declared_name(statement) if at_global_scope() else None
            if name:
                names.add(name)
            statement = []
        else:
            statement.append(token)
    return names


def main():
    names = set()
    for path in sys.argv[1:]:
        with open(path, encoding="utf-8") as header:
            names |= declared_names(header.read())
    for name in sorted(names):
        print(name)


if __name__ == "__main__":
    main()

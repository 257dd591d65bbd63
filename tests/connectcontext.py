#!/usr/bin/env python3
"""Lists every connect in the given C++ files that hands a functor over without a context object:
connect(sender, signal, functor), with or without a connection type after it. Such a functor
outlives its receiver; with a context object Qt drops the connection when that object goes.
Newer Qt refuses these at compile time under QT_NO_CONTEXTLESS_CONNECT; this check holds the rule
on a Qt that does not know it. Exits 1 when it finds one, 0 otherwise.

With --fixture FILE it checks itself instead: it must find exactly the connects of FILE whose first
line ends in the comment "// contextless"."""

import re
import sys

CALL = re.compile(r"(?<![\w:])(?:QObject::)?connect\s*\(")
OPENERS = {"(": ")", "[": "]", "{": "}"}
CLOSERS = set(OPENERS.values())


def arguments(text, start):
    """The top-level arguments of the call whose opening parenthesis is at text[start - 1]."""
    found, depth, current, i = [], 0, [], start
    while i < len(text):
        ch = text[i]
        if ch in "\"'":
            end = i + 1
            while end < len(text) and text[end] != ch:
                end += 2 if text[end] == "\\" else 1
            current.append(text[i : end + 1])
            i = end + 1
            continue
        if ch in OPENERS:
            depth += 1
        elif ch in CLOSERS:
            if depth == 0:
                found.append("".join(current).strip())
                return found
            depth -= 1
        elif ch == "," and depth == 0:
            found.append("".join(current).strip())
            current = []
            i += 1
            continue
        current.append(ch)
        i += 1
    return found


def without_comments(text):
    # Kept the same length line by line, so that the line numbers still hold.
    text = re.sub(r"/\*.*?\*/", lambda m: re.sub(r"[^\n]", " ", m.group()), text, flags=re.S)
    return re.sub(r"//[^\n]*", "", text)


def contextless(args):
    if len(args) == 3:
        return not args[2].startswith(("SLOT(", "SIGNAL("))
    return len(args) == 4 and args[2].startswith("[") and args[3].startswith("Qt::")


def contextless_lines(text):
    text = without_comments(text)
    return [text.count("\n", 0, call.start()) + 1 for call in CALL.finditer(text)
            if contextless(arguments(text, call.end()))]


def check(paths):
    faults = 0
    for path in paths:
        with open(path, encoding="utf-8") as source:
            for line in contextless_lines(source.read()):
                print(f"{path}:{line}: connect without a context object")
                faults += 1
    return 1 if faults else 0


def check_fixture(path):
    with open(path, encoding="utf-8") as source:
        text = source.read()
    marked = [number for number, line in enumerate(text.splitlines(), 1)
              if line.rstrip().endswith("// contextless")]
    found = contextless_lines(text)
    if found != marked:
        print(f"{path}: found lines {found}, marked lines {marked}")
        return 1
    return 0


if __name__ == "__main__":
    if sys.argv[1:2] == ["--fixture"]:
        sys.exit(check_fixture(sys.argv[2]))
    sys.exit(check(sys.argv[1:]))

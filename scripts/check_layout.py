#!/usr/bin/python3
"""Checks the library's layout: folder and file sizes, includes that run back
up the floors (a cycle between folders), include cycles between files, solves
outside the solver's folder and kind names compared as strings.

Usage: scripts/check_layout.py [ROOT]. Prints every breach and exits 1 when
there is one."""
import os
import re
import sys

ROOT = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..")
# Folders that are not rooms of the library and the tool.
NOT_ROOMS = {"tests", "fuzz", "bench", "examples", "docs", "scripts", "cmake", "engines",
             "python", ".ci", ".git"}
MAX_FILES, MAX_LINES = 16, 2500
MAX_CPP, MAX_HEADER = 450, 250
LONG_HEADERS = {"graph/graph.h"}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
SOLVES = re.compile(r"ConjugateGradient|\bldlt\(")
KIND_STRINGS = re.compile(r'[=!]=\s*"(CR|s\^2|inc)"|"(CR|s\^2|inc)"\s*[=!]=')

def rooms(root):
    for name in sorted(os.listdir(root)):
        path = os.path.join(root, name)
        if os.path.isdir(path) and name not in NOT_ROOMS and not name.startswith("build"):
            yield name

def sources(root, room):
    for base, _, files in os.walk(os.path.join(root, room)):
        for f in sorted(files):
            if f.endswith((".cpp", ".h")):
                yield os.path.relpath(os.path.join(base, f), root)

def lines(root, path):
    with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
        return f.read().splitlines()

def cycle(graph):
    """A cycle of the directed graph as a list of nodes, or None."""
    state, stack = {}, []
    def visit(node):
        state[node] = 1
        stack.append(node)
        for nxt in sorted(graph.get(node, ())):
            if state.get(nxt) == 1:
                return stack[stack.index(nxt):] + [nxt]
            if nxt not in state:
                found = visit(nxt)
                if found:
                    return found
        stack.pop()
        state[node] = 2
        return None
    for node in sorted(graph):
        if node not in state:
            found = visit(node)
            if found:
                return found
    return None

def main():
    breaches = []
    files = {}
    for room in rooms(ROOT):
        paths = list(sources(ROOT, room))
        if not paths:
            continue
        count = sum(len(lines(ROOT, p)) for p in paths)
        if len(paths) > MAX_FILES:
            breaches.append(f"{room}/: {len(paths)} files (at most {MAX_FILES})")
        if count > MAX_LINES:
            breaches.append(f"{room}/: {count} lines (at most {MAX_LINES})")
        for p in paths:
            files[p] = lines(ROOT, p)
            n = len(files[p])
            if p.endswith(".cpp") and n > MAX_CPP:
                breaches.append(f"{p}: {n} lines (a source file holds at most {MAX_CPP})")
            if p.endswith(".h") and n > MAX_HEADER and p not in LONG_HEADERS:
                breaches.append(f"{p}: {n} lines (a header holds at most {MAX_HEADER})")
    room_graph, file_graph = {}, {}
    for p, text in files.items():
        room = p.split("/")[0]
        body = "\n".join(text)
        for inc in INCLUDE.findall(body):
            if inc not in files:
                continue
            file_graph.setdefault(p, set()).add(inc)
            target = inc.split("/")[0]
            if target != room:
                room_graph.setdefault(room, set()).add(target)
        if room != "solver":
            for i, line in enumerate(text, 1):
                if SOLVES.search(line) and not line.lstrip().startswith("//"):
                    breaches.append(f"{p}:{i}: a solve outside solver/: {line.strip()}")
        for i, line in enumerate(text, 1):
            if KIND_STRINGS.search(line):
                breaches.append(f"{p}:{i}: a kind compared as a string: {line.strip()}")
    found = cycle(room_graph)
    if found:
        ties = []
        for a, b in zip(found, found[1:]):
            why = sorted(f"{p} -> {inc}" for p, t in files.items() if p.startswith(a + "/")
                         for inc in INCLUDE.findall("\n".join(t)) if inc.startswith(b + "/"))
            ties.append(f"  {a}/ -> {b}/: " + ", ".join(why[:3]) + (" ..." if len(why) > 3 else ""))
        breaches.append("folders include each other: " + " -> ".join(found) + "\n" + "\n".join(ties))
    found = cycle(file_graph)
    if found:
        breaches.append("files include each other: " + " -> ".join(found))
    for b in breaches:
        print(b)
    return 1 if breaches else 0

if __name__ == "__main__":
    sys.exit(main())

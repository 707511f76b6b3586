#!/usr/bin/python3
"""Global priorities of a decision hierarchy computed with NumPy, the way a
user without the tool would: every alternative X with a file X.csv beside the
goal is a criterion; local weights by EVM, GMM or PM (numpy_ref.py); global
priorities summed over every path. Prints the leaves in order of first
appearance with their global priorities.
Usage: numpy_hierarchy.py METHOD GOALFILE"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from numpy_ref import evm, gmm, pm, pm_edges  # noqa: E402
import numpy as np  # noqa: E402


def read(path):
    with open(path) as f:
        lines = [line.rstrip("\r\n") for line in f if line.strip()]
    names = [line.split(";")[0] for line in lines[1:]]
    rows = [line.split(";")[1:] for line in lines[1:]]
    m = np.array([[np.nan if c == "*" else float(c) for c in r] for r in rows])
    missing = np.isnan(m)
    m[missing] = 1.0 / m.T[missing]
    return names, m


def main():
    method, goal = sys.argv[1], sys.argv[2]
    d = os.path.dirname(goal)
    local = {"EVM": evm, "GMM": gmm, "PM": lambda m: pm(len(m), *pm_edges(m))}[method]
    solved = {}

    def criterion(name):
        if name in (".", "..") or "/" in name or "\0" in name:
            return None
        path = os.path.join(d, name + ".csv")
        return path if os.path.isfile(path) else None

    def solve(path):
        if path not in solved:
            names, m = read(path)
            solved[path] = (names, local(m))
        return solved[path]

    # Depth first in listing order, each criterion solved once; global
    # priorities pushed down in topological order (reverse post-order).
    post, seen = [], set()

    def visit(path):
        seen.add(path)
        for name in solve(path)[0]:
            c = criterion(name)
            if c is not None and c not in seen:
                visit(c)
        post.append(path)

    sys.setrecursionlimit(100000)
    visit(goal)
    g = {p: 0.0 for p in post}
    g[goal] = 1.0
    leaves = {}
    for p in reversed(post):
        names, w = solved[p]
        for name, x in zip(names, w):
            c = criterion(name)
            if c is None:
                leaves[name] = leaves.get(name, 0.0) + g[p] * x
            else:
                g[c] += g[p] * x
    for name, x in leaves.items():
        print(f"{name} {x:.6g}")


if __name__ == "__main__":
    main()

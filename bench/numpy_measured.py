#!/usr/bin/python3
"""Global priorities of a decision hierarchy whose criteria may be measured
by ratings (X.ratings.csv) or data (X.data.csv), computed with NumPy the way a
user without the tool would: local weights of a matrix by EVM or GMM
(numpy_ref.py); a ratings criterion's levels weighed the same way and divided
by the largest, each alternative scoring its level's ideal priority; data:
benefit x / sum x, cost (1/x) / sum (1/x), curve by linear interpolation.
Distributive synthesis normalises every score vector to sum 1; ideal divides
a comparison's weights by their largest and takes ratings and curves as they
are, then normalises the leaves' scores. Prints the leaves in order of first
appearance with their global priorities.
Usage: numpy_measured.py METHOD distributive|ideal GOALFILE"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from numpy_ref import evm, gmm  # noqa: E402
import numpy as np  # noqa: E402


def cells(line):
    return [c.strip(" \t\r\n") for c in line.split(";")]


def matrix(rows):
    m = np.array([[np.nan if c == "*" else eval_cell(c) for c in r] for r in rows])
    missing = np.isnan(m)
    m[missing] = 1.0 / m.T[missing]
    return m


def eval_cell(c):
    if "/" in c:
        p, q = c.split("/")
        return float(p) / float(q)
    return float(c)


def read(path, local):
    """(names, scores, absolute, leaves) of one criterion's file."""
    with open(path) as f:
        lines = [cells(line) for line in f if line.strip()]
    if path.endswith(".ratings.csv"):
        levels = lines[0][1:]
        w = local(matrix([r[1:] for r in lines[1 : len(levels) + 1]]))
        ideal = dict(zip(levels, w / w.max()))
        alts = lines[len(levels) + 1 :]
        return [a[0] for a in alts], np.array([ideal[a[1]] for a in alts]), True, True
    if path.endswith(".data.csv"):
        kind = lines[0][1]
        names = [a[0] for a in lines[1:]]
        x = np.array([float(a[1]) for a in lines[1:]])
        if kind == "benefit":
            return names, x / x.sum(), False, True
        if kind == "cost":
            return names, (1 / x) / (1 / x).sum(), False, True
        pts = np.array([float(c) for c in lines[0][2:]]).reshape(-1, 2)
        return names, np.interp(x, pts[:, 0], pts[:, 1]), True, True
    names = [r[0] for r in lines[1:]]
    return names, local(matrix([r[1:] for r in lines[1:]])), False, None


def main():
    method, synthesis, goal = sys.argv[1], sys.argv[2], sys.argv[3]
    d = os.path.dirname(goal)
    local = {"EVM": evm, "GMM": gmm}[method]

    def criterion(name):
        for suffix in (".csv", ".ratings.csv", ".data.csv"):
            path = os.path.join(d, name + suffix)
            if os.path.isfile(path):
                return path
        return None

    solved = {}

    def solve(path):
        if path not in solved:
            names, s, absolute, leaves = read(path, local)
            if leaves is None:
                leaves = criterion(names[0]) is None
            if synthesis == "ideal" and leaves:
                w = s if absolute else s / s.max()
            else:
                w = s / s.sum()
            solved[path] = (names, w, leaves)
        return solved[path]

    post, seen = [], set()

    def visit(path):
        seen.add(path)
        names, _, leaves = solve(path)
        if not leaves:
            for name in names:
                c = criterion(name)
                if c not in seen:
                    visit(c)
        post.append(path)

    sys.setrecursionlimit(100000)
    visit(goal)
    g = {p: 0.0 for p in post}
    g[goal] = 1.0
    leaves = {}
    for p in reversed(post):
        names, w, is_leaf = solved[p]
        for name, x in zip(names, w):
            if is_leaf:
                leaves[name] = leaves.get(name, 0.0) + g[p] * x
            else:
                g[criterion(name)] += g[p] * x
    total = sum(leaves.values())
    for name, x in leaves.items():
        print(f"{name} {x / total:.6g}")


if __name__ == "__main__":
    main()

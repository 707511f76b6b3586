#!/usr/bin/python3
"""Generates decision hierarchies for the benchmark: 1,000 criteria that each
compare the same 10 alternatives, once under a flat goal (one 1000x1000 goal
matrix) and once under two levels (a goal of 10 criteria with 100
sub-criteria each). Usage: gen_hierarchy.py OUTDIR. Fixed seed."""
import os
import random
import sys

SCALE = [1 / 9, 1 / 8, 1 / 7, 1 / 6, 1 / 5, 1 / 4, 1 / 3, 1 / 2, 2, 3, 4, 5, 6, 7, 8, 9]
ALTERNATIVES = [f"alt{k}" for k in range(10)]


def write_matrix(path, name, labels, rng):
    """Upper triangle from Saaty's scale without ties, '*' below."""
    n = len(labels)
    with open(path, "w") as f:
        f.write(name + ";" + ";".join(labels) + "\n")
        for i in range(n):
            cells = ["*"] * i + ["1"] + [repr(rng.choice(SCALE)) for _ in range(i + 1, n)]
            f.write(labels[i] + ";" + ";".join(cells) + "\n")


def model(out, name, levels, rng):
    """levels: the criteria of each level below the goal, as lists of labels
    per parent; the last level's criteria compare the alternatives."""
    d = os.path.join(out, name)
    if os.path.exists(os.path.join(d, "goal.csv")):
        return
    os.makedirs(d, exist_ok=True)
    parents = [("goal", "Goal")]
    for level in levels:
        children = []
        for (file, title), labels in zip(parents, level):
            write_matrix(os.path.join(d, file + ".csv"), title, labels, rng)
            children += [(label, label) for label in labels]
        parents = children
    for file, title in parents:
        write_matrix(os.path.join(d, file + ".csv"), title, ALTERNATIVES, rng)


def main():
    out = sys.argv[1]
    rng = random.Random(2019)
    model(out, "hierarchy_flat", [[[f"c{i:03d}" for i in range(1000)]]], rng)
    top = [f"g{i}" for i in range(10)]
    model(out, "hierarchy_deep", [[top], [[f"{g}s{j:02d}" for j in range(100)] for g in top]], rng)


if __name__ == "__main__":
    main()

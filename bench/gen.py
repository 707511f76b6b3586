#!/usr/bin/python3
"""Generates the benchmark inputs: complete reciprocal matrices, an incomplete
one with about 5% of the pairs given, group directories of 9x9 members, and
mildly inconsistent complete matrices for the runs with the tests.
Usage: gen.py OUTDIR. Fixed seeds, so every run measures the same inputs."""
import os
import random
import sys

SCALE = [1 / 9, 1 / 8, 1 / 7, 1 / 6, 1 / 5, 1 / 4, 1 / 3, 1 / 2, 2, 3, 4, 5, 6, 7, 8, 9]


def write_matrix(path, n, rng, density=1.0, name="B"):
    """Upper triangle from Saaty's scale without ties; '*' elsewhere so that
    the tool completes the lower triangle by reciprocity."""
    labels = [f"a{i}" for i in range(n)]
    given = [[None] * n for _ in range(n)]
    for i in range(n):
        for j in range(i + 1, n):
            if density >= 1.0 or rng.random() < density:
                given[i][j] = rng.choice(SCALE)
    if density < 1.0:  # keep the comparison graph connected: a chain of pairs
        for i in range(n - 1):
            if given[i][i + 1] is None:
                given[i][i + 1] = rng.choice(SCALE)
    with open(path, "w") as f:
        f.write(name + ";" + ";".join(labels) + "\n")
        for i in range(n):
            cells = []
            for j in range(n):
                if i == j:
                    cells.append("1")
                elif given[i][j] is not None:
                    cells.append(repr(given[i][j]))
                else:
                    cells.append("*")
            f.write(labels[i] + ";" + ";".join(cells) + "\n")


def write_mild(path, n, rng, name="mild"):
    """Every entry above the diagonal within +-25% of a consistent ratio
    w_i/w_j (w log-uniform over 1/9 .. 9); '*' below, completed by reciprocity."""
    w = [9 ** rng.uniform(-1, 1) for _ in range(n)]
    labels = [f"a{i}" for i in range(n)]
    with open(path, "w") as f:
        f.write(name + ";" + ";".join(labels) + "\n")
        for i in range(n):
            cells = []
            for j in range(n):
                if i == j:
                    cells.append("1")
                elif i < j:
                    cells.append(repr(w[i] / w[j] * rng.uniform(0.75, 1.25)))
                else:
                    cells.append("*")
            f.write(labels[i] + ";" + ";".join(cells) + "\n")


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    rng = random.Random(2019)
    for n in (10, 100, 300, 1000):
        p = os.path.join(out, f"complete{n}.csv")
        if not os.path.exists(p):
            write_matrix(p, n, rng)
    for n in (100, 300):
        p = os.path.join(out, f"mild{n}.csv")
        if not os.path.exists(p):
            write_mild(p, n, random.Random(25 + n))
    p = os.path.join(out, "incomplete1000.csv")
    if not os.path.exists(p):
        write_matrix(p, 1000, rng, density=0.05)
    for members in (1000, 10000):
        d = os.path.join(out, f"group{members}")
        if os.path.isdir(d) and len(os.listdir(d)) == members:
            continue
        os.makedirs(d, exist_ok=True)
        for k in range(members):
            write_matrix(os.path.join(d, f"m{k:05d}.csv"), 9, rng, name=f"M{k}")


if __name__ == "__main__":
    main()

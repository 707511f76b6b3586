#!/usr/bin/python3
"""Writes comparison lists "A;B;r" drawn from hidden true scores, the way a
league plays: random pairs, more often between alternatives of similar score,
ratio = exp(score difference + noise).
Usage: gen_pairs.py OUT.csv N M [SEED]   (N alternatives, M comparisons)"""
import sys

import numpy as np


def league(rng, n, m, sd):
    """Hidden scores of n alternatives (normal, standard deviation sd) and up
    to m games (a[i], b[i]) between them, none of an alternative with itself.
    A third of the games between random pairs keeps the graph an expander;
    the rest between neighbours in the ranking (offset ~ |normal| * n/50)."""
    score = rng.normal(0.0, sd, n)
    rank = np.argsort(score)  # rank[k]: the alternative with the k-th score
    k = rng.integers(0, n, m)
    near = rng.random(m) >= 1.0 / 3.0
    offset = np.where(near, 1 + np.abs(rng.normal(0.0, max(1.0, n / 50.0), m)).astype(np.int64),
                      rng.integers(1, n, m))
    a = rank[k]
    b = rank[(k + offset) % n]
    return score, a[a != b], b[a != b]


def names(n):
    """t0, t1, ... zero-padded to the width of the largest."""
    width = len(str(n - 1))
    return np.array([f"t{i:0{width}d}" for i in range(n)])


def main():
    path, n, m = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
    seed = int(sys.argv[4]) if len(sys.argv) > 4 else 1
    rng = np.random.default_rng(seed)
    score, a, b = league(rng, n, m, 2.0)
    ratio = np.exp(score[a] - score[b] + rng.normal(0.0, 0.5, len(a)))
    name = names(n)
    with open(path, "w") as f:
        f.write("first;second;ratio\n")
        lines = np.char.add(np.char.add(np.char.add(name[a], ";"), np.char.add(name[b], ";")),
                            np.char.mod("%.6g", ratio))
        f.write("\n".join(lines.tolist()))
        f.write("\n")


if __name__ == "__main__":
    main()

#!/usr/bin/python3
"""Writes comparison lists "A;B;r" drawn from hidden true scores, the way a
league plays: random pairs, more often between alternatives of similar score,
ratio = exp(score difference + noise).
Usage: gen_pairs.py OUT.csv N M [SEED]   (N alternatives, M comparisons)"""
import sys

import numpy as np


def main():
    path, n, m = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
    seed = int(sys.argv[4]) if len(sys.argv) > 4 else 1
    rng = np.random.default_rng(seed)
    score = rng.normal(0.0, 2.0, n)
    rank = np.argsort(score)  # rank[k]: the alternative with the k-th score
    # A third of the games between random pairs keeps the graph an expander;
    # the rest between neighbours in the ranking (offset ~ |normal| * n/50).
    k = rng.integers(0, n, m)
    near = rng.random(m) >= 1.0 / 3.0
    offset = np.where(near, 1 + np.abs(rng.normal(0.0, max(1.0, n / 50.0), m)).astype(np.int64),
                      rng.integers(1, n, m))
    a = rank[k]
    b = rank[(k + offset) % n]
    a, b = a[a != b], b[a != b]
    ratio = np.exp(score[a] - score[b] + rng.normal(0.0, 0.5, len(a)))
    width = len(str(n - 1))
    names = np.array([f"t{i:0{width}d}" for i in range(n)])
    with open(path, "w") as f:
        f.write("first;second;ratio\n")
        lines = np.char.add(np.char.add(np.char.add(names[a], ";"), np.char.add(names[b], ";")),
                            np.char.mod("%.6g", ratio))
        f.write("\n".join(lines.tolist()))
        f.write("\n")


if __name__ == "__main__":
    main()

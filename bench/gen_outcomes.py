#!/usr/bin/python3
"""Writes outcome logs "A;B;result" drawn from Davidson's model with hidden
log-strengths (normal, sd 1) and nu = 0.3: random pairs, a third of them
between any two alternatives and the rest between neighbours in strength.
Usage: gen_outcomes.py OUT.csv N M [SEED]   (N alternatives, M outcomes)"""
import sys

import numpy as np


def main():
    path, n, m = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
    seed = int(sys.argv[4]) if len(sys.argv) > 4 else 1
    rng = np.random.default_rng(seed)
    theta = rng.normal(0.0, 1.0, n)
    rank = np.argsort(theta)
    k = rng.integers(0, n, m)
    near = rng.random(m) >= 1.0 / 3.0
    offset = np.where(near, 1 + np.abs(rng.normal(0.0, max(1.0, n / 50.0), m)).astype(np.int64),
                      rng.integers(1, n, m))
    a = rank[k]
    b = rank[(k + offset) % n]
    a, b = a[a != b], b[a != b]
    half = 0.5 * (theta[a] - theta[b])
    nu = 0.3
    den = np.exp(half) + np.exp(-half) + nu
    u = rng.random(len(a)) * den
    result = np.where(u < np.exp(half), "A", np.where(u < np.exp(half) + np.exp(-half), "B", "draw"))
    width = len(str(n - 1))
    names = np.array([f"t{i:0{width}d}" for i in range(n)])
    with open(path, "w") as f:
        f.write("first;second;result\n")
        step = 1 << 20
        for s in range(0, len(a), step):
            f.write("".join(f"{x};{y};{r}\n" for x, y, r in
                            zip(names[a[s:s + step]], names[b[s:s + step]], result[s:s + step])))


main()

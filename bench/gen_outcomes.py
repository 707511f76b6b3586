#!/usr/bin/python3
"""Writes outcome logs "A;B;result" drawn from Davidson's model with hidden
log-strengths (normal, sd 1) and nu = 0.3, over the pairs of a league as
gen_pairs.py draws them: a third of them between any two alternatives and
the rest between neighbours in strength.
Usage: gen_outcomes.py OUT.csv N M [SEED]   (N alternatives, M outcomes)"""
import sys

import numpy as np

from gen_pairs import league, names


def main():
    path, n, m = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
    seed = int(sys.argv[4]) if len(sys.argv) > 4 else 1
    rng = np.random.default_rng(seed)
    theta, a, b = league(rng, n, m, 1.0)
    half = 0.5 * (theta[a] - theta[b])
    nu = 0.3
    den = np.exp(half) + np.exp(-half) + nu
    u = rng.random(len(a)) * den
    result = np.where(u < np.exp(half), "A", np.where(u < np.exp(half) + np.exp(-half), "B", "draw"))
    name = names(n)
    with open(path, "w") as f:
        f.write("first;second;result\n")
        step = 1 << 20
        for s in range(0, len(a), step):
            f.write("".join(f"{x};{y};{r}\n" for x, y, r in
                            zip(name[a[s:s + step]], name[b[s:s + step]], result[s:s + step])))


main()

#!/usr/bin/python3
"""Writes a leaderboard of head-to-head votes "winner;loser;1" (read with
--pairs --margins: every vote a margin of 1 for its winner) between N
models with hidden strengths, each vote won with the logistic probability
of the strength difference, and the two leaders set apart so that their
least-squares gap is about Z standard errors.
Usage: gen_leaderboard.py OUT.csv N VOTES Z [SEED]"""
import sys

import numpy as np


def votes(rng, strength, m):
    n = len(strength)
    a = rng.integers(0, n, m)
    b = (a + rng.integers(1, n, m)) % n
    win = rng.random(m) < 1.0 / (1.0 + np.exp(strength[b] - strength[a]))
    return np.where(win, a, b), np.where(win, b, a)


def gap_in_errors(n, winner, loser):
    """The leaders' least-squares gap over its standard error."""
    lap = np.zeros((n, n))
    np.add.at(lap, (winner, winner), 1.0)
    np.add.at(lap, (loser, loser), 1.0)
    np.add.at(lap, (winner, loser), -1.0)
    np.add.at(lap, (loser, winner), -1.0)
    rhs = np.zeros(n)
    np.add.at(rhs, winner, 1.0)
    np.add.at(rhs, loser, -1.0)
    pinv = np.linalg.pinv(lap)
    x = pinv @ rhs
    resid = 1.0 - (x[winner] - x[loser])
    s2 = resid @ resid / (len(winner) - n + 1)
    top = np.argsort(-x)[:2]
    i, j = top
    return (x[i] - x[j]) / np.sqrt(s2 * (pinv[i, i] + pinv[j, j] - 2 * pinv[i, j]))


def main():
    path, n, m, z = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), float(sys.argv[4])
    seed = int(sys.argv[5]) if len(sys.argv) > 5 else 1
    best = None
    for delta in np.linspace(0.0, 0.3, 61):
        rng = np.random.default_rng(seed)
        strength = np.sort(rng.normal(0.0, 1.0, n))[::-1].copy()
        strength[1] = strength[0] - delta
        winner, loser = votes(rng, strength, m)
        got = gap_in_errors(n, winner, loser)
        if best is None or abs(got - z) < abs(best[0] - z):
            best = (got, winner, loser)
    got, winner, loser = best
    with open(path, "w") as f:
        f.write("winner;loser;margin\n")
        f.write("".join(f"m{w:02d};m{l:02d};1\n" for w, l in zip(winner, loser)))
    print(f"{path}: {len(winner)} votes, the leaders {got:.2f} standard errors apart",
          file=sys.stderr)


if __name__ == "__main__":
    main()

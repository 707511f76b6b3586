#!/usr/bin/python3
"""The survey report's computation in NumPy, for the benchmark: a survey on
the signed Saaty scale (one line per respondent, one column per pair A_B)
read with np.loadtxt, each respondent's matrix weighed by the geometric mean
method, the judgements aggregated by their geometric mean per pair and the
aggregate weighed again, the geometric standard deviation of every pair,
Kendall's W of the respondents' rankings and the five respondents farthest
from the aggregate. Usage: numpy_survey.py FILE."""
import sys

import numpy as np


def main():
    path = sys.argv[1]
    with open(path) as f:
        header = f.readline().rstrip("\n").split(";")[1:]
    cells = np.loadtxt(path, delimiter=";", skiprows=1, usecols=range(1, len(header) + 1))
    names = []
    pairs = []
    for column in header:
        a, b = column.split("_")
        for x in (a, b):
            if x not in names:
                names.append(x)
        pairs.append((names.index(a), names.index(b)))
    n = len(names)
    # Signed scale: k > 1 prefers the left alternative, -k the right one.
    logs = np.where(cells >= 1, np.log(np.abs(cells)), -np.log(np.abs(cells)))
    members = logs.shape[0]
    # Each respondent's log-weights: row means of the log matrix.
    u = np.zeros((members, n))
    for p, (a, b) in enumerate(pairs):
        u[:, a] += logs[:, p]
        u[:, b] -= logs[:, p]
    u /= n
    w = np.exp(u)
    w /= w.sum(axis=1, keepdims=True)
    # The aggregate: geometric mean per pair, then GMM.
    mean = logs.mean(axis=0)
    ua = np.zeros(n)
    for p, (a, b) in enumerate(pairs):
        ua[a] += mean[p]
        ua[b] -= mean[p]
    aggregate = np.exp(ua / n)
    aggregate /= aggregate.sum()
    sd = np.exp(logs.std(axis=0))
    # Kendall's W of the rankings (average ranks for ties).
    order = np.argsort(-w, axis=1, kind="stable")
    ranks = np.empty_like(w)
    rows = np.arange(members)[:, None]
    ranks[rows, order] = np.arange(1, n + 1)
    totals = ranks.sum(axis=0)
    s = ((totals - totals.mean()) ** 2).sum()
    kendall = 12 * s / (members ** 2 * (n ** 3 - n))
    distance = np.sqrt(((w - aggregate) ** 2).sum(axis=1))
    farthest = np.argsort(-distance, kind="stable")[:5]
    print("aggregate", " ".join(f"{x:.6g}" for x in aggregate))
    print("geometric sd", " ".join(f"{x:.6g}" for x in sd))
    print("kendall W", f"{kendall:.6g}", "farthest", farthest.tolist())


main()

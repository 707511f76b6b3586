#!/usr/bin/python3
"""Independent thresholds of every two adjacent ranks for the --sensitivity all
golden cases: every judgement moved both ways, the weights solved afresh with
NumPy (EVM: numpy.linalg.eig; GMM: row geometric means; PM: least squares on
the log-ratios of the given pairs), the first tie of each adjacent pair found
by a scan in ln t and scipy's brentq, and the smallest factor kept (ties:
matrix order, multiplied first).

    /usr/bin/python3 ranks_numpy.py ranks5.csv EVM
"""
import math
import sys

import numpy as np
from scipy.optimize import brentq


def read(path):
    rows = [line.strip().split(';') for line in open(path) if line.strip()]
    names = rows[0][1:]
    n = len(names)
    m = np.full((n, n), np.nan)
    for i, row in enumerate(rows[1:]):
        for j, cell in enumerate(row[1:]):
            if cell != '*':
                a, _, b = cell.partition('/')
                m[i, j] = float(a) / float(b) if b else float(a)
    for i in range(n):
        for j in range(n):
            if np.isnan(m[i, j]) and not np.isnan(m[j, i]):
                m[i, j] = 1 / m[j, i]
    return names, m


def weights(m, method):
    n = len(m)
    if method == 'EVM':
        values, vectors = np.linalg.eig(m)
        v = np.abs(np.real(vectors[:, np.argmax(np.real(values))]))
        return v / v.sum()
    if method == 'GMM':
        v = np.exp(np.log(m).mean(axis=1))
        return v / v.sum()
    rows, rhs = [], []
    for i in range(n):
        for j in range(i + 1, n):
            if not np.isnan(m[i, j]):
                r = np.zeros(n)
                r[i], r[j] = 1, -1
                rows.append(r)
                rhs.append(math.log(m[i, j]))
    rows.append(np.ones(n))
    rhs.append(0)
    u = np.linalg.lstsq(np.array(rows), np.array(rhs), rcond=None)[0]
    v = np.exp(u)
    return v / v.sum()


def main():
    names, m = read(sys.argv[1])
    method = sys.argv[2]
    n = len(m)
    w0 = weights(m, method)
    order = sorted(range(n), key=lambda i: -w0[i])
    judgements = []
    for i in range(n):
        for j in range(i + 1, n):
            if not np.isnan(m[i, j]):
                judgements.append((i, j) if m[i, j] >= m[j, i] else (j, i))
    tau_max = math.log(1e9)
    for k in range(n - 1):
        a, b = order[k], order[k + 1]
        best = None
        for (r, c) in judgements:
            for d in (1, -1):
                def gap(tau):
                    x = m.copy()
                    x[r, c] *= math.exp(d * tau)
                    x[c, r] /= math.exp(d * tau)
                    w = weights(x, method)
                    return math.log(w[a]) - math.log(w[b])
                grid = np.arange(0, tau_max + 1e-9, 0.01)
                prev = 0.0
                for tau in grid[1:]:
                    if gap(tau) < 0:
                        t = brentq(gap, prev, tau, xtol=1e-14)
                        if best is None or t < best[0] - 1e-12:
                            best = (t, r, c, d)
                        break
                    prev = tau
        t, r, c, d = best
        print(k + 1, names[a], names[b], names[r] + ':' + names[c], m[r, c],
              'x' if d > 0 else '/', '%.6g' % math.exp(t), '%.12g' % math.exp(t))


main()

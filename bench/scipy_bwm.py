#!/usr/bin/python3
"""Independent check of a best-worst file: the linear model by SciPy's
linprog, the non-linear model's xi* by bisection over linprog feasibility
(for fixed xi the non-linear constraints are linear in w)."""
import sys
import numpy as np
from scipy.optimize import linprog


def read(path, sep=";"):
    rows = [l.strip().split(sep) for l in open(path) if l.strip()]
    names = [c.strip() for c in rows[0][1:]]
    d = {r[0].strip(): [c.strip() for c in r[1:]] for r in rows[1:]}
    b = names.index(d["best"][0]); w = names.index(d["worst"][0])
    bo = [float(x) for x in d["best-to-others"]]
    ow = [float(x) for x in d["others-to-worst"]]
    return names, b, w, bo, ow


def linear(n, b, w, bo, ow):
    A, rhs = [], []
    def row(p, cp, q, cq):
        r = np.zeros(n + 1); r[p] += cp; r[q] += cq; r[n] = -1
        A.append(r); rhs.append(0)
        r = np.zeros(n + 1); r[p] -= cp; r[q] -= cq; r[n] = -1
        A.append(r); rhs.append(0)
    for j in range(n):
        if j != b: row(b, 1, j, -bo[j])
        if j != w: row(j, 1, w, -ow[j])
    c = np.zeros(n + 1); c[n] = 1
    eq = np.ones((1, n + 1)); eq[0, n] = 0
    r = linprog(c, A_ub=np.array(A), b_ub=rhs, A_eq=eq, b_eq=[1], bounds=[(0, None)] * (n + 1),
                method="highs")
    return r.x[:n], r.x[n], r.status


def feasible(n, b, w, bo, ow, xi):
    A, rhs = [], []
    def ratio(p, q, a):  # |w_p / w_q - a| <= xi
        r = np.zeros(n); r[p] = 1; r[q] = -(a + xi); A.append(r); rhs.append(0)
        r = np.zeros(n); r[p] = -1; r[q] = (a - xi); A.append(r); rhs.append(0)
    for j in range(n):
        if j != b: ratio(b, j, bo[j])
        if j != w: ratio(j, w, ow[j])
    r = linprog(np.zeros(n), A_ub=np.array(A), b_ub=rhs, A_eq=np.ones((1, n)), b_eq=[1],
                bounds=[(1e-9, None)] * n, method="highs")
    return r.status == 0


def nonlinear_xi(n, b, w, bo, ow):
    lo, hi = 0.0, 9.0
    if feasible(n, b, w, bo, ow, 0.0): return 0.0
    for _ in range(60):
        mid = (lo + hi) / 2
        if feasible(n, b, w, bo, ow, mid): hi = mid
        else: lo = mid
    return hi


for path in sys.argv[1:]:
    names, b, w, bo, ow = read(path)
    n = len(names)
    wl, xi, status = linear(n, b, w, bo, ow)
    xs = nonlinear_xi(n, b, w, bo, ow)
    a = bo[w]
    ci = ((1 + 2 * a) - np.sqrt(1 + 8 * a)) / 2
    print(path, "status", status)
    for name, x in zip(names, wl): print("  %s %.6g" % (name, x))
    print("  xi %.6g  xi* %.6g  CI %.6g  CR %s" % (xi, xs, ci, "%.6g" % (xs / ci) if ci > 0 else "none"))

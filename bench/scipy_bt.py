#!/usr/bin/python3
"""The Bradley-Terry (Davidson) maximum-likelihood fit of an outcome log by
SciPy, for the benchmark beside pairwise --outcomes: the strongly connected
groups of the win graph by scipy.sparse.csgraph, then scipy.optimize's
Newton-CG on the negative log-likelihood (NumPy gradient and Hessian-vector
product), log-strengths centred per group.
Usage: scipy_bt.py LOG.csv OUT   (OUT: one line "name log-strength" per fitted alternative)"""
import sys

import numpy as np
from scipy.optimize import minimize
from scipy.sparse import coo_matrix
from scipy.sparse.csgraph import connected_components

CODE = {"a": 0, "1": 0, "b": 1, "0": 1, "draw": 2, "tie": 2, "0.5": 2}


def main():
    index, a, b, r, w = {}, [], [], [], []
    with open(sys.argv[1]) as f:
        for k, line in enumerate(f):
            c = line.rstrip("\n").split(";")
            code = CODE.get(c[2].strip().lower())
            if code is None:
                continue
            a.append(index.setdefault(c[0], len(index)))
            b.append(index.setdefault(c[1], len(index)))
            r.append(code)
            w.append(float(c[3]) if len(c) > 3 else 1.0)
    a, b, r, w = np.array(a), np.array(b), np.array(r), np.array(w)
    n = len(index)
    # The win graph: loser -> winner, both ways for a draw.
    src = np.concatenate([b[r != 1], a[r != 0]])
    dst = np.concatenate([a[r != 1], b[r != 0]])
    g = coo_matrix((np.ones(len(src)), (src, dst)), shape=(n, n)).tocsr()
    _, label = connected_components(g, directed=True, connection="strong")
    size = np.bincount(label)
    keep = (label[a] == label[b]) & (size[label[a]] >= 2)
    a, b, r, w = a[keep], b[keep], r[keep], w[keep]
    ties = bool(np.any(r == 2))
    wa, wb, wd = w * (r == 0), w * (r == 1), w * (r == 2)

    def terms(p):
        theta, tau = p[:n], (p[n] if ties else -np.inf)
        h = 0.5 * (theta[a] - theta[b])
        m = np.maximum(np.abs(h), tau)
        ea, eb = np.exp(h - m), np.exp(-h - m)
        et = np.exp(tau - m) if ties else 0.0
        s = ea + eb + et
        return h, ea / s, eb / s, et / s, m + np.log(s)

    def f(p):
        h, pa, pb, pt, logd = terms(p)
        val = np.sum(wa * h - wb * h - w * logd)
        if ties:
            val += np.sum(wd) * p[n]
        gd = 0.5 * (wa - wb) - 0.5 * w * (pa - pb)
        grad = np.bincount(a, gd, n) - np.bincount(b, gd, n)
        if ties:
            grad = np.append(grad, np.sum(wd - w * pt))
        return -val, -grad

    def hessp(p, v):
        h, pa, pb, pt, logd = terms(p)
        diff = pa - pb
        dd = 0.25 * w * (pa + pb - diff * diff)
        dv = v[a] - v[b]
        if ties:
            dt, tt = -0.5 * w * pt * diff, w * pt * (1 - pt)
            rd = dd * dv + dt * v[n]
            out = np.bincount(a, rd, n) - np.bincount(b, rd, n)
            return np.append(out, np.sum(dt * dv + tt * v[n]))
        rd = dd * dv
        return np.bincount(a, rd, n) - np.bincount(b, rd, n)

    p0 = np.zeros(n + int(ties))
    if ties:
        p0[n] = np.log(2 * wd.sum() / (w.sum() - wd.sum()))
    res = minimize(f, p0, jac=True, hessp=hessp, method="Newton-CG",
                   options={"xtol": 1e-12, "maxiter": 200})
    theta = res.x[:n]
    fitted = np.zeros(n, dtype=bool)
    fitted[a] = fitted[b] = True
    for lab in np.unique(label[fitted]):
        ids = (label == lab) & fitted
        theta[ids] -= theta[ids].mean()
    names = sorted(index, key=index.get)
    with open(sys.argv[2], "w") as out:
        for i in np.nonzero(fitted)[0]:
            out.write(f"{names[i]} {theta[i]:.17g}\n")
    if ties:
        print(f"nu {np.exp(res.x[n]):.17g}", file=sys.stderr)


main()

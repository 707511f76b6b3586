#!/usr/bin/python3
"""Checks a fragility certificate independently of pairwise: reads the
comparison list as pairwise does (A;B;r[;w], a first line whose third cell
is not a number is a header; --margins: r is a margin), leaves out the
comparisons the JSON document lists under fragility.removed (numbered from 1
in list order), solves the weighted least squares again with SciPy and
checks that the alternatives stay linked and that the challenger is ahead
of the leader. With --first-order it also reports the smallest prefix of a
first-order influence ranking (at the full fit) that changes the order,
each prefix checked by solving.
Usage: verify_fragility.py LIST DOC.json [--margins] [--first-order]
Exit status 0 when the certificate holds, 1 otherwise."""
import json
import math
import sys

import numpy as np
import scipy.sparse as sp
import scipy.sparse.csgraph as csgraph
import scipy.sparse.linalg as spla


def read_list(path, margins):
    names, index, a, b, y, w = [], {}, [], [], [], []
    with open(path) as f:
        for number, line in enumerate(f):
            cells = [c.strip() for c in line.strip().split(";")]
            if len(cells) < 3 or not cells[0]:
                continue
            try:
                value = float(eval(cells[2], {}, {})) if "/" in cells[2] else float(cells[2])
            except (ValueError, SyntaxError, ZeroDivisionError):
                if not a:
                    continue  # a header
                raise
            for name in cells[:2]:
                if name not in index:
                    index[name] = len(names)
                    names.append(name)
            a.append(index[cells[0]])
            b.append(index[cells[1]])
            y.append(value if margins else math.log(value))
            w.append(float(cells[3]) if len(cells) > 3 and cells[3] else 1.0)
    return names, np.array(a), np.array(b), np.array(y), np.array(w)


def solve(n, a, b, y, w, keep):
    a, b, y, w = a[keep], b[keep], y[keep], w[keep]
    lap = sp.coo_matrix((np.concatenate([-w, -w]), (np.concatenate([a, b]), np.concatenate([b, a]))),
                        shape=(n, n)).tocsr()
    lap = lap + sp.diags(-np.asarray(lap.sum(axis=1)).ravel())
    rhs = np.zeros(n)
    np.add.at(rhs, a, w * y)
    np.add.at(rhs, b, -w * y)
    pieces, label = csgraph.connected_components(lap, directed=False)
    if n <= 2000:
        x = np.linalg.lstsq(lap.toarray(), rhs, rcond=None)[0]
    else:
        x, info = spla.cg(lap, rhs, tol=1e-12, maxiter=10 * n, M=sp.diags(1.0 / lap.diagonal()))
        assert info == 0, "the conjugate gradients did not converge"
    return x - x.mean(), pieces, label


def main():
    path, doc = sys.argv[1], sys.argv[2]
    margins = "--margins" in sys.argv
    cert = json.load(open(doc))["fragility"]
    names, a, b, y, w = read_list(path, margins)
    n = len(names)
    leader, challenger = names.index(cert["leader"]), names.index(cert["challenger"])
    keep = np.ones(len(a), dtype=bool)
    for item in cert["removed"]:
        keep[item["comparison"] - 1] = False
    x, pieces, label = solve(n, a, b, y, w, keep)
    comp = label == label[leader]
    ok = (pieces == 1 or comp.sum() == n) and x[challenger] > x[leader]
    if cert["question"] == "first_place":
        ok = ok and x[comp].max() > x[leader]
    print(f"{path}: {len(cert['removed'])} of {len(a)} removed, {cert['challenger']} "
          f"{x[challenger] - x[leader]:.6g} ahead of {cert['leader']} without them: "
          f"{'holds' if ok else 'FAILS'}")
    if "--first-order" in sys.argv:
        x0, _, _ = solve(n, a, b, y, w, np.ones(len(a), dtype=bool))
        lap = np.zeros((n, n))
        np.add.at(lap, (a, a), w)
        np.add.at(lap, (b, b), w)
        np.add.at(lap, (a, b), -w)
        np.add.at(lap, (b, a), -w)
        pinv = np.linalg.pinv(lap)
        z = pinv[:, leader] - pinv[:, challenger]
        effect = -w * (y - (x0[a] - x0[b])) * (z[a] - z[b])
        order = np.argsort(effect, kind="stable")
        lo, hi = 0, int((effect < 0).sum())
        while hi - lo > 1:  # the smallest prefix that changes the order
            mid = (lo + hi) // 2
            keep = np.ones(len(a), dtype=bool)
            keep[order[:mid]] = False
            xm, pieces, _ = solve(n, a, b, y, w, keep)
            (lo, hi) = (lo, mid) if pieces == 1 and xm[challenger] > xm[leader] else (mid, hi)
        print(f"  a first-order influence ranking needs {hi}; the certificate has "
              f"{len(cert['removed'])}")
        ok = ok and len(cert["removed"]) <= hi
    sys.exit(0 if ok else 1)


if __name__ == "__main__":
    main()

#!/usr/bin/python3
"""Least-squares potentials of a comparison list "A;B;r" (or "A;B;r;w", w the
comparison's weight) computed with SciPy:
sparse Laplacian of the comparison graph, per component a conjugate gradient
with Jacobi preconditioner to a relative residual of 1e-12 (SciPy's sparse
LU fills in on such expander graphs and does not finish at 100,000 nodes),
the mean of each component removed.
Usage: scipy_pairs.py LIST.csv [OUT]   (OUT: "name potential" per line)"""
import sys

import numpy as np
import scipy.sparse as sp
import scipy.sparse.csgraph as csg
import scipy.sparse.linalg as sla


def main():
    path = sys.argv[1]
    raw = np.loadtxt(path, delimiter=";", dtype=str, comments=None, ndmin=2)
    try:
        float(raw[0, 2])
    except ValueError:
        raw = raw[1:]
    names, idx = np.unique(raw[:, :2].ravel(), return_inverse=True)
    first, second = idx[0::2], idx[1::2]
    flow = np.log(raw[:, 2].astype(float))  # potential(first) - potential(second)
    n, m = len(names), len(flow)
    # A fourth column weighs each comparison: L = A^T W A, b = A^T W f.
    weight = raw[:, 3].astype(float) if raw.shape[1] > 3 else np.ones(m)
    inc = sp.csr_matrix((np.r_[np.ones(m), -np.ones(m)],
                         (np.r_[np.arange(m), np.arange(m)], np.r_[first, second])), shape=(m, n))
    lap = (inc.T @ sp.diags(weight) @ inc).tocsc()
    rhs = inc.T @ (weight * flow)
    ncomp, label = csg.connected_components(lap, directed=False)
    phi = np.zeros(n)
    for c in range(ncomp):
        nodes = np.flatnonzero(label == c)
        if len(nodes) > 1:
            sub = lap[nodes][:, nodes].tocsr()
            jacobi = sp.diags(1.0 / sub.diagonal())
            x, info = sla.cg(sub, rhs[nodes], tol=1e-12, atol=0.0, M=jacobi, maxiter=10 * len(nodes))
            if info != 0:
                sys.exit(f"cg did not converge on a component of {len(nodes)} nodes")
            phi[nodes] = x - x.mean()
    if len(sys.argv) > 2:
        with open(sys.argv[2], "w") as f:
            f.writelines(f"{a} {p:.17g}\n" for a, p in zip(names, phi))
    else:
        print(ncomp, " ".join(f"{x:.6g}" for x in phi[:5]))


if __name__ == "__main__":
    main()

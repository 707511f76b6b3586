#!/usr/bin/python3
"""The same weights computed the way a user without the tool would, with
NumPy: eigenvector, row geometric means, or least squares on the comparison
graph (per file, or over all members of a directory).
Usage: numpy_ref.py METHOD PATH   (METHOD: EVM GMM PM gGMM gPM)"""
import os
import sys

import numpy as np


def read(path):
    with open(path) as f:
        lines = [line.rstrip("\r\n") for line in f if line.strip()]
    rows = [line.split(";")[1:] for line in lines[1:]]
    m = np.array([[np.nan if c == "*" else float(c) for c in r] for r in rows])
    # reciprocal completion of missing entries
    missing = np.isnan(m)
    m[missing] = 1.0 / m.T[missing]
    return m


def evm(m):
    vals, vecs = np.linalg.eig(m)
    k = int(np.argmax(vals.real))
    v = vecs[:, k].real
    return v / v.sum()


def gmm(m):
    g = np.exp(np.log(m).mean(axis=1))
    return g / g.sum()


def pm_edges(m):
    with np.errstate(invalid="ignore"):
        heads, tails = np.nonzero((m >= 1.0) & ~np.eye(len(m), dtype=bool))
    return heads, tails, np.log(m[heads, tails])


def pm(n, heads, tails, flows):
    lap = np.zeros((n, n))
    np.add.at(lap, (heads, heads), 1.0)
    np.add.at(lap, (tails, tails), 1.0)
    np.add.at(lap, (heads, tails), -1.0)
    np.add.at(lap, (tails, heads), -1.0)
    rhs = np.zeros(n)
    np.add.at(rhs, heads, flows)
    np.add.at(rhs, tails, -flows)
    phi = np.linalg.lstsq(lap, rhs, rcond=None)[0]
    phi -= phi.mean()
    w = np.exp(phi)
    return w / w.sum()


def main():
    method, path = sys.argv[1], sys.argv[2]
    if method in ("EVM", "GMM", "PM"):
        m = read(path)
        if method == "EVM":
            w = evm(m)
        elif method == "GMM":
            w = gmm(m)
        else:
            w = pm(len(m), *pm_edges(m))
    else:
        files = sorted(os.path.join(path, f) for f in os.listdir(path) if f.endswith(".csv"))
        if method == "gGMM":
            acc = None
            for f in files:
                w = gmm(read(f))
                acc = w if acc is None else acc * w
            w = acc ** (1.0 / len(files))
        else:
            parts = [pm_edges(read(f)) for f in files]
            n = len(read(files[0]))
            w = pm(n, *(np.concatenate(x) for x in zip(*parts)))
    print(" ".join(f"{x:.6g}" for x in w[:5]))


if __name__ == "__main__":
    main()

#!/usr/bin/python3
"""The weights of a complete matrix the leanest way a NumPy user would get
them: np.loadtxt straight into an array, then power iteration (EVM), row
means of the logarithms (GMM) or least squares on the comparison graph (PM:
its normal equations, the graph's Laplacian, solved with the last potential
held at 0, then centred). Every cell must be a number (bench/gen_dense.py writes such
files); prints the first five weights.
Usage: numpy_lean.py METHOD PATH   (METHOD: EVM GMM PM)"""
import sys

import numpy as np


def evm(m):
    x = np.full(len(m), 1.0 / len(m))
    for _ in range(1000):
        y = m @ x
        y /= y.sum()
        done = np.abs(y - x).max() <= 1e-15
        x = y
        if done:
            break
    return x


def gmm(m):
    g = np.exp(np.log(m).mean(axis=1))
    return g / g.sum()


def pm(m):
    # One edge per pair from the entry at least 1 (both for a tie), flow
    # ln M(j,k): potentials p with p_j - p_k close to the flows.
    given = m >= 1.0
    np.fill_diagonal(given, False)
    flows = np.where(given, np.log(m), 0.0)
    links = given + given.T
    lap = np.diag(links.sum(axis=1).astype(float)) - links
    rhs = flows.sum(axis=1) - flows.sum(axis=0)
    phi = np.zeros(len(m))
    phi[:-1] = np.linalg.solve(lap[:-1, :-1], rhs[:-1])
    phi -= phi.mean()
    w = np.exp(phi)
    return w / w.sum()


def main():
    method, path = sys.argv[1], sys.argv[2]
    with open(path) as f:
        columns = f.readline().count(";")
    m = np.loadtxt(path, delimiter=";", skiprows=1, usecols=range(1, columns + 1))
    w = {"EVM": evm, "GMM": gmm, "PM": pm}[method](m)
    print(" ".join(f"{x:.6g}" for x in w[:5]))


if __name__ == "__main__":
    main()

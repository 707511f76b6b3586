#!/usr/bin/env python3
"""The random index of complete matrices by simulation, as --ri simulated
computes it, in NumPy: the mean of (lambda_max - n) / (n - 1) over SAMPLES
random matrices of order N whose entries above the diagonal are drawn
uniformly from Saaty's scale 1/9 .. 9, and its standard error. NumPy's own
generator draws other matrices, so the two means agree within a few
standard errors, not digit for digit.

Usage: numpy_random_index.py N SAMPLES"""
import sys

import numpy as np


def main():
    n, samples = int(sys.argv[1]), int(sys.argv[2])
    scale = np.array([1 / k for k in range(9, 1, -1)] + list(range(1, 10)), dtype=float)
    rng = np.random.default_rng(1)
    upper = np.triu_indices(n, 1)
    indices = []
    for start in range(0, samples, 10000):
        count = min(10000, samples - start)
        a = np.ones((count, n, n))
        drawn = scale[rng.integers(0, scale.size, size=(count, upper[0].size))]
        a[:, upper[0], upper[1]] = drawn
        a[:, upper[1], upper[0]] = 1 / drawn
        roots = np.linalg.eigvals(a).real.max(axis=1)
        indices.append((roots - n) / (n - 1))
    values = np.concatenate(indices)
    print(f"RI({n}) = {values.mean():.6f}, standard error {values.std(ddof=1) / np.sqrt(samples):.2g}")


if __name__ == "__main__":
    main()

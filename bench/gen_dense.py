#!/usr/bin/python3
"""Writes a complete reciprocal comparison matrix with every cell given as a
number (no '*'), so that np.loadtxt reads it as it stands: the entries above
the diagonal from Saaty's scale without ties, those below their reciprocals
as Python writes them (17 significant digits), ones on the diagonal.
Usage: gen_dense.py PATH N. A fixed seed, so every run measures the same file."""
import random
import sys

SCALE = [1 / 9, 1 / 8, 1 / 7, 1 / 6, 1 / 5, 1 / 4, 1 / 3, 1 / 2, 2, 3, 4, 5, 6, 7, 8, 9]


def main():
    path, n = sys.argv[1], int(sys.argv[2])
    rng = random.Random(3000 + n)
    upper = [[rng.choice(SCALE) for _ in range(n)] for _ in range(n)]
    labels = [f"a{i}" for i in range(n)]
    with open(path, "w") as f:
        f.write("dense" + ";" + ";".join(labels) + "\n")
        for i in range(n):
            cells = []
            for j in range(n):
                if i == j:
                    cells.append("1")
                elif i < j:
                    cells.append(repr(upper[i][j]))
                else:
                    cells.append(repr(1 / upper[j][i]))
            f.write(labels[i] + ";" + ";".join(cells) + "\n")


if __name__ == "__main__":
    main()

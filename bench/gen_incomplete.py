#!/usr/bin/env python3
"""Writes an incomplete random comparison matrix: Saaty-scale entries, about
the given share of its pairs missing ('*'), a random path through every
alternative always given so that the comparisons link them all.
Usage: gen_incomplete.py FILE N MISSING_SHARE [SEED]"""
import random
import sys


def main():
    path, n, share = sys.argv[1], int(sys.argv[2]), float(sys.argv[3])
    rng = random.Random(int(sys.argv[4]) if len(sys.argv) > 4 else 2010)
    order = list(range(n))
    rng.shuffle(order)
    path_pairs = {tuple(sorted(p)) for p in zip(order, order[1:])}
    pairs = [(i, j) for i in range(n) for j in range(i + 1, n) if (i, j) not in path_pairs]
    missing = set(rng.sample(pairs, round(share * n * (n - 1) / 2)))
    names = ["a%d" % i for i in range(n)]
    with open(path, "w") as out:
        out.write("incomplete%d;%s\n" % (n, ";".join(names)))
        for i in range(n):
            cells = []
            for j in range(n):
                if i == j:
                    cells.append("1")
                elif j < i or (i, j) in missing:
                    cells.append("*")
                else:
                    k = rng.randint(1, 9)
                    cells.append(str(k) if rng.random() < 0.5 else "1/%d" % k)
            out.write("%s;%s\n" % (names[i], ";".join(cells)))


if __name__ == "__main__":
    main()

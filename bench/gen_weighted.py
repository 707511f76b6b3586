#!/usr/bin/python3
"""Adds a weight to every line of a comparison list: "A;B;r" becomes
"A;B;r;w" with w drawn from 1..5 (the games a line sums up).
Usage: gen_weighted.py IN.csv OUT.csv. Fixed seed."""
import random
import sys


def main():
    rng = random.Random(3)
    with open(sys.argv[1]) as src, open(sys.argv[2], "w") as out:
        header = src.readline().rstrip("\n")
        out.write(header + ";weight\n")
        for line in src:
            out.write(f"{line.rstrip()};{rng.randint(1, 5)}\n")


if __name__ == "__main__":
    main()

#!/usr/bin/python3
"""Generates a decision hierarchy for the benchmark whose criteria rate the
alternatives instead of comparing them: a 100x100 goal matrix over 100
criteria, each a ratings table (five levels compared in a 5x5 matrix, then
10,000 alternatives each with a level). Usage: gen_ratings.py OUTDIR. Fixed
seed."""
import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from gen_hierarchy import write_matrix  # noqa: E402

LEVELS = ["Excellent", "Good", "Fair", "Poor", "Bad"]
LEVEL_ROWS = ["1;2;4;6;9", "1/2;1;2;4;6", "1/4;1/2;1;2;4", "1/6;1/4;1/2;1;2", "1/9;1/6;1/4;1/2;1"]


def main():
    d = os.path.join(sys.argv[1], "hierarchy_ratings")
    if os.path.exists(os.path.join(d, "goal.csv")):
        return
    os.makedirs(d, exist_ok=True)
    rng = random.Random(2024)
    criteria = [f"r{i:03d}" for i in range(100)]
    alternatives = [f"alt{k:05d}" for k in range(10000)]
    write_matrix(os.path.join(d, "goal.csv"), "Goal", criteria, rng)
    for c in criteria:
        with open(os.path.join(d, c + ".ratings.csv"), "w") as f:
            f.write(c + ";" + ";".join(LEVELS) + "\n")
            for level, row in zip(LEVELS, LEVEL_ROWS):
                f.write(level + ";" + row + "\n")
            for a in alternatives:
                f.write(a + ";" + rng.choice(LEVELS) + "\n")


if __name__ == "__main__":
    main()

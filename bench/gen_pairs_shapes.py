#!/usr/bin/python3
"""Writes comparison lists of the shapes people's data takes besides the
well-mixed league: unlinked pairs, one long chain, one hub.
Usage: gen_pairs_shapes.py OUTDIR. Fixed seed."""
import os
import random
import sys


def write(path, lines):
    with open(path, "w") as f:
        f.write("first;second;ratio\n")
        f.writelines(lines)


def main():
    out = sys.argv[1]
    rng = random.Random(7)
    n = 100000
    # 50,000 pairs, no two of which share an alternative.
    write(os.path.join(out, "pairs_unlinked50000.csv"),
          (f"p{2 * k};p{2 * k + 1};{rng.uniform(0.2, 5.0):.6g}\n" for k in range(50000)))
    # c0 - c1 - ... - c100000: 100,000 comparisons along a path.
    write(os.path.join(out, "pairs_chain100000.csv"),
          (f"c{k};c{k + 1};{rng.uniform(0.5, 2.0):.6g}\n" for k in range(n)))
    # hub compared with 100,000 others once each.
    write(os.path.join(out, "pairs_hub100000.csv"),
          (f"hub;s{k};{rng.uniform(0.2, 5.0):.6g}\n" for k in range(n)))


if __name__ == "__main__":
    main()

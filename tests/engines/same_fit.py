#!/usr/bin/python3
"""Whether two CSV fits of pairwise --outcomes agree: the same alternatives
with the same group, component and rank, every number to 1e-9 relative.
Usage: same_fit.py EXPECTED.csv ACTUAL.csv (exit 1 and the differences if not)."""
import csv
import sys


def rows(path):
    with open(path, newline="") as f:
        return {r["alternative"]: r for r in csv.DictReader(f)}


want, got = rows(sys.argv[1]), rows(sys.argv[2])
bad = []
if set(want) != set(got):
    bad.append(f"alternatives differ: {sorted(set(want) ^ set(got))[:5]}")
for name in sorted(set(want) & set(got)):
    for key, w in want[name].items():
        g = got[name][key]
        if key in ("alternative", "group", "component", "rank"):
            if w != g:
                bad.append(f"{name} {key}: {w} against {g}")
        elif (w == "") != (g == "") or (w and abs(float(w) - float(g)) > 1e-9 * max(1.0, abs(float(w)))):
            bad.append(f"{name} {key}: {w} against {g}")
if bad:
    print("\n".join(bad[:20]))
    sys.exit(1)

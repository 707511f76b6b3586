#!/usr/bin/python3
"""Whether two JSON reports of pairwise -m PM --pairs agree: the same
alternatives in the same components (as sets: the numbering follows the
order of the lines), every weight and potential to 1e-9 relative, the same
inconsistency angles. Usage: same_list.py EXPECTED.json ACTUAL.json (exit 1
and the differences if not)."""
import json
import sys


def report(path):
    with open(path) as f:
        doc = json.load(f)
    components = {frozenset(c["alternatives"]): c for c in doc["components"]}
    return doc, components


def close(w, g):
    return abs(w - g) <= 1e-9 * max(1.0, abs(w))


(want, want_c), (got, got_c) = report(sys.argv[1]), report(sys.argv[2])
bad = []
if set(want["alternatives"]) != set(got["alternatives"]):
    bad.append("alternatives differ")
if set(want_c) != set(got_c):
    bad.append("components differ")
for key in set(want_c) & set(got_c):
    w, g = want_c[key], got_c[key]
    if w["inconsistency_deg"] != g["inconsistency_deg"]:
        bad.append(f"angle {w['inconsistency_deg']} against {g['inconsistency_deg']}")
    for field in ("potentials", "weights"):
        for name, x in w[field].items():
            if name not in g[field] or not close(x, g[field][name]):
                bad.append(f"{name} {field}: {x} against {g[field].get(name)}")
if bad:
    print("\n".join(bad[:20]))
    sys.exit(1)

#!/usr/bin/python3
"""The order effect of comparison lists (-m PM --pairs --order-effect) against
an independent weighted least-squares fit by NumPy: y = x_first - x_second +
eta per comparison, the potentials summing to zero (a basis of the zero-sum
vectors), the covariance s^2 (A'WA)^-1 with s^2 the weighted residual sum of
squares over E - (n - 1) - 1 degrees of freedom. Random lists of ratios and
of margins, weighted, with repeated pairs either way round, read whole and
reduced to their ordered pairs (--reduced). Every number to 1e-9 relative.
Usage: order_effect_check.py BINARY WORK_DIR"""
import json
import math
import subprocess
import sys

import numpy as np


def numpy_fit(rows, names):
    index = {name: i for i, name in enumerate(names)}
    n, e = len(names), len(rows)
    x = np.zeros((e, n))
    for k, (a, b, _, _) in enumerate(rows):
        x[k, index[a]], x[k, index[b]] = 1.0, -1.0
    y = np.array([r[2] for r in rows])
    w = np.array([r[3] for r in rows])
    q, _ = np.linalg.qr(np.hstack([np.ones((n, 1)), np.eye(n)[:, : n - 1]]))
    z = q[:, 1:]  # orthonormal basis of the vectors summing to zero
    design = np.hstack([x @ z, np.ones((e, 1))])
    root = np.sqrt(w)
    beta = np.linalg.lstsq(design * root[:, None], y * root, rcond=None)[0]
    residual = y - design @ beta
    dof = e - (n - 1) - 1
    s2 = float((w * residual * residual).sum()) / dof
    cov = s2 * np.linalg.inv((design * w[:, None]).T @ design)
    to_x = np.hstack([z, np.zeros((n, 1))])
    cov_x = to_x @ cov @ to_x.T
    return {
        "eta": beta[-1],
        "eta_se": math.sqrt(cov[-1, -1]),
        "dof": dof,
        "potentials": dict(zip(names, z @ beta[:-1])),
        "se": dict(zip(names, np.sqrt(np.diag(cov_x)))),
    }


def random_list(seed, n, e, margins):
    rng = np.random.default_rng(seed)
    score = rng.normal(0.0, 1.0, n)
    names = [f"m{i}" for i in range(n)]
    pairs = [tuple(rng.choice(n, 2, replace=False)) for _ in range(max(n, e // 4))]
    rows = []
    for _ in range(e):
        a, b = pairs[rng.integers(len(pairs))]
        if rng.random() < 0.4:
            a, b = b, a
        y = score[a] - score[b] + 0.3 + rng.normal(0.0, 0.5)
        rows.append((names[a], names[b], 8.0 * y if margins else y, float(rng.integers(1, 5))))
    return rows


def write_full(path, rows, margins):
    with open(path, "w") as f:
        f.write("first;second;value;weight\n")
        for a, b, y, w in rows:
            f.write(f"{a};{b};{y!r};{w!r}\n" if margins else f"{a};{b};{math.exp(y)!r};{w!r}\n")


def write_reduced(path, rows, margins):
    sums = {}
    for a, b, y, w in rows:
        if not margins:
            y = math.log(math.exp(y))  # the log of the ratio the full list holds
        s = sums.setdefault((a, b), [0, 0.0, 0.0, 0.0])
        s[0] += 1
        s[1] += w
        s[2] += w * y
        s[3] += w * y * y
    with open(path, "w") as f:
        for (a, b), s in sums.items():
            f.write(f"{a};{b};{s[0]};{s[1]!r};{s[2]!r};{s[3]!r}\n")


def close(want, got, what, bad):
    if got is None or abs(want - got) > 1e-9 * max(1.0, abs(want)):
        bad.append(f"{what}: NumPy {want!r}, the tool {got!r}")


def check(binary, work, seed, n, e, margins):
    rows = random_list(seed, n, e, margins)
    names = []
    for a, b, _, _ in rows:
        for name in (a, b):
            if name not in names:
                names.append(name)
    if not margins:  # as the tool reads them: the logarithms of the written ratios
        rows = [(a, b, math.log(float(repr(math.exp(y)))), w) for a, b, y, w in rows]
    want = numpy_fit(rows, names)
    full, reduced = f"{work}/list{seed}.csv", f"{work}/reduced{seed}.csv"
    write_full(full, rows, margins)
    write_reduced(reduced, rows, margins)
    bad = []
    for path, extra in ((full, []), (reduced, ["--reduced"])):
        args = [binary, "-f", path, "-m", "PM", "--pairs", "--order-effect", "--format", "json"]
        args += extra + (["--margins"] if margins else [])
        doc = json.loads(subprocess.run(args, check=True, capture_output=True, text=True).stdout)
        fit = doc["order_effect"]
        label = f"seed {seed} {' '.join(extra)}"
        close(want["eta"], fit["eta"], f"{label} eta", bad)
        close(want["eta_se"], fit["standard_error"], f"{label} eta's standard error", bad)
        if fit["degrees_of_freedom"] != want["dof"]:
            bad.append(f"{label} degrees of freedom {want['dof']} against {fit['degrees_of_freedom']}")
        if not fit["solver"]["converged"]:
            bad.append(f"{label}: the solve did not converge")
        (component,) = fit["components"]
        for name in names:
            close(want["potentials"][name], component["potentials"].get(name), f"{label} {name}", bad)
            close(want["se"][name], component["standard_errors"].get(name), f"{label} {name} se", bad)
    return bad


def main():
    binary, work = sys.argv[1], sys.argv[2]
    bad = []
    bad += check(binary, work, 1, 6, 40, False)
    bad += check(binary, work, 2, 12, 150, False)
    bad += check(binary, work, 3, 8, 80, True)
    if bad:
        print("\n".join(bad[:30]))
        sys.exit(1)
    print("ok: three lists, full and reduced, agree with NumPy")


if __name__ == "__main__":
    main()

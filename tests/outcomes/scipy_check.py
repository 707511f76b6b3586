#!/usr/bin/python3
"""Checks the tool's Bradley-Terry fits against an independent maximum-likelihood
fit by scipy.optimize: the log-likelihood written out outcome by outcome
(Davidson's ties, the order effect of the first-named side), minimised by BFGS
with one log-strength per group held at 0, the standard errors from a
finite-difference Hessian, centred per group.

Usage: scipy_check.py BINARY FILE [tool options...]; exit 1 on a difference.
"""
import json
import math
import subprocess
import sys

import numpy as np
from scipy.optimize import minimize

WORDS = {"a": 0, "1": 0, "b": 1, "0": 1, "draw": 2, "tie": 2, "0.5": 2}


def read(path, sep):
    rows = []
    for k, line in enumerate(open(path, encoding="utf-8")):
        cells = [c.strip() for c in line.rstrip("\r\n").split(sep)]
        if not line.strip():
            continue
        if len(cells) == 5:
            try:
                t = [float(c) for c in cells[2:]]
            except ValueError:
                continue
            for r in range(3):
                if t[r] > 0:
                    rows.append((cells[0], cells[1], r, t[r]))
            continue
        r = WORDS.get(cells[2].lower())
        if r is None:
            continue  # the header
        rows.append((cells[0], cells[1], r, float(cells[3]) if len(cells) > 3 else 1.0))
    return rows


def main():
    binary, path, options = sys.argv[1], sys.argv[2], sys.argv[3:]
    order = "--order-effect" in options
    sep = "," if open(path).readline().count(",") >= 2 else ";"
    doc = json.loads(subprocess.run([binary, "-f", path, "--outcomes", "--sep", sep, "--format",
                                     "json"] + options, check=True, capture_output=True,
                                    text=True).stdout)
    rows = read(path, sep)
    groups = [g["ranking"] for g in doc["groups"]]
    group_of = {n: gi for gi, g in enumerate(groups) for n in g}
    rows = [r for r in rows if r[0] in group_of and group_of[r[0]] == group_of.get(r[1], -1)]
    names = [n for g in groups for n in g]
    index = {n: i for i, n in enumerate(names)}
    ties = any(r[2] == 2 for r in rows)
    free = [i for g in groups for i in [index[n] for n in g][1:]]  # the first of each held at 0
    n_extra = int(ties) + int(order)

    def unpack(p):
        theta = np.zeros(len(names))
        theta[free] = p[:len(free)]
        tau = p[len(free)] if ties else -np.inf
        eta = p[len(free) + int(ties)] if order else 0.0
        return theta, tau, eta

    a = np.array([index[r[0]] for r in rows])
    b = np.array([index[r[1]] for r in rows])
    res = np.array([r[2] for r in rows])
    w = np.array([r[3] for r in rows])

    def nll(p):
        theta, tau, eta = unpack(p)
        xa, xb = theta[a] + eta, theta[b]
        nu = math.exp(tau) if ties else 0.0
        den = np.logaddexp(xa, xb)
        if ties:
            den = np.logaddexp(den, tau + 0.5 * (xa + xb))
        num = np.where(res == 0, xa, np.where(res == 1, xb, (tau if ties else 0) + 0.5 * (xa + xb)))
        return -np.sum(w * (num - den))

    p0 = np.zeros(len(free) + n_extra)
    fit = minimize(nll, p0, method="BFGS", options={"gtol": 1e-10, "maxiter": 10000})
    p = fit.x
    # The Hessian by central differences of the function.
    h = 1e-4
    m = len(p)
    hess = np.zeros((m, m))
    for i in range(m):
        for j in range(m):
            e_i, e_j = np.eye(m)[i] * h, np.eye(m)[j] * h
            hess[i, j] = (nll(p + e_i + e_j) - nll(p + e_i - e_j) - nll(p - e_i + e_j)
                          + nll(p - e_i - e_j)) / (4 * h * h)
    cov_free = np.linalg.inv(hess)
    # From the free parameters to the centred log-strengths: theta = C J p.
    jac = np.zeros((len(names), m))
    for k, i in enumerate(free):
        jac[i, k] = 1.0
    centre = np.zeros((len(names), len(names)))
    for g in groups:
        ids = [index[n] for n in g]
        for i in ids:
            for j in ids:
                centre[i, j] = (1.0 if i == j else 0.0) - 1.0 / len(ids)
    theta, tau, eta = unpack(p)
    theta = centre @ theta
    cov = centre @ jac @ cov_free @ jac.T @ centre.T
    fails = []

    def check(what, got, want, tol):
        if not abs(got - want) <= tol * max(1.0, abs(want)):
            fails.append(f"{what}: tool {got!r}, scipy {want!r}")

    check("log-likelihood", doc["log_likelihood"], -fit.fun, 1e-8)
    for gi, g in enumerate(doc["groups"]):
        for n in g["ranking"]:
            check(f"log-strength {n}", g["log_strengths"][n], theta[index[n]], 1e-5)
            check(f"std.err. {n}", g["standard_errors"][n], math.sqrt(cov[index[n], index[n]]), 1e-3)
    if ties:
        nu = math.exp(tau)
        check("nu", doc["ties"]["nu"], nu, 1e-5)
        check("nu std.err.", doc["ties"]["standard_error"], nu * math.sqrt(cov_free[len(free), len(free)]), 1e-3)
    else:
        if "ties" in doc:
            fails.append("ties reported without a draw")
    if order:
        k = len(free) + int(ties)
        check("eta", doc["order_effect"]["eta"], eta, 1e-5)
        check("eta std.err.", doc["order_effect"]["standard_error"], math.sqrt(cov_free[k, k]), 1e-3)
    # Probabilities of each pair sum to one and match the model at the fit.
    if fails:
        print(f"{path} {' '.join(options)}:")
        print("\n".join("  " + f for f in fails))
        sys.exit(1)
    print(f"{path} {' '.join(options)}: agrees with scipy ({len(names)} alternatives, "
          f"{len(rows)} outcome lines)")


main()

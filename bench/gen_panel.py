#!/usr/bin/python3
"""Generates panels for the benchmark: a survey of 10,000 respondents on 10
alternatives (survey10000x10.csv), one of 100,000 (survey100000x10.csv), and
a decision hierarchy whose goal
compares 100 criteria, each judged by a survey of 100 respondents on the same
10 alternatives (panels100x100/). Every respondent judges around one shared
set of weights with noise, on the signed Saaty scale. Usage: gen_panel.py
OUTDIR. Fixed seed."""
import math
import os
import random
import sys

ALTERNATIVES = [f"alt{k}" for k in range(10)]


def signed(ratio):
    """The signed Saaty scale: k > 1 prefers the left alternative."""
    k = max(1, min(9, round(ratio if ratio >= 1 else 1 / ratio)))
    return str(k) if ratio >= 1 else str(-k)


def write_survey(path, respondents, rng):
    base = [math.exp(rng.gauss(0, 0.8)) for _ in ALTERNATIVES]
    n = len(ALTERNATIVES)
    pairs = [(i, j) for i in range(n) for j in range(i + 1, n)]
    with open(path, "w") as f:
        f.write("respondent;" + ";".join(f"{ALTERNATIVES[i]}_{ALTERNATIVES[j]}" for i, j in pairs) + "\n")
        for r in range(respondents):
            cells = [signed(base[i] / base[j] * math.exp(rng.gauss(0, 0.5))) for i, j in pairs]
            f.write(f"r{r:05d};" + ";".join(cells) + "\n")


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    rng = random.Random(29)
    survey = os.path.join(out, "survey10000x10.csv")
    if not os.path.exists(survey):
        write_survey(survey, 10000, rng)
    large = os.path.join(out, "survey100000x10.csv")
    if not os.path.exists(large):  # its own generator: the others stay as they were
        write_survey(large, 100000, random.Random(31))
    model = os.path.join(out, "panels100x100")
    if not os.path.exists(os.path.join(model, "goal.csv")):
        os.makedirs(model, exist_ok=True)
        criteria = [f"crit{k:03d}" for k in range(100)]
        with open(os.path.join(model, "goal.csv"), "w") as f:
            f.write("goal;" + ";".join(criteria) + "\n")
            for i, c in enumerate(criteria):
                cells = ["*"] * i + ["1"] + [str(rng.choice([1, 2, 3, 4, 5]))
                                            for _ in range(i + 1, len(criteria))]
                f.write(c + ";" + ";".join(cells) + "\n")
        for c in criteria:
            write_survey(os.path.join(model, c + ".survey.csv"), 100, rng)


main()

"""Decision support, tests, outcomes' options and the bootstrap from Python:
the same documents as the command line's; solves run beside Python's other
threads."""

import threading

import numpy as np
import pandas as pd
import pytest

import pairwise
from conftest import cli_json, example, without_file


@pytest.mark.parametrize("file,method,args,options", [
    ("missing4.csv", "PM", ["--fragility", "--next", "2", "--sensitivity", "all", "-t"],
     {"fragility": True, "next": 2, "sensitivity": "all", "test": True}),
    ("missing4.csv", "PM", ["--fragility=South,East", "--cop-limit", "1"],
     {"fragility": ("South", "East"), "cop_limit": 1}),
    ("windows.csv", "GMM", ["--advise", "--sensitivity"], {"advise": True, "sensitivity": True}),
    ("windows.csv", "EVM", ["-l", "--advise", "1"], {"logit": True, "advise": 1}),
])
def test_decision_support_is_the_command_lines(file, method, args, options):
    path = example(file)
    expected = cli_json("-f", path, "-m", method, *args)
    r = pairwise.run_file(path, method, **options)
    assert r.document == expected
    if "next" in options:
        assert r.next_pairs[["first", "second"]].values.tolist() == [
            [p["first"], p["second"]] for p in expected["next"]["pairs"]]
        assert r.fragility["leader"] == expected["fragility"]["leader"]
        assert set(r.tests) == {k for k, v in expected["tests"].items() if isinstance(v, list)}


def test_the_same_matrix_from_memory_gives_the_same_decision_support():
    path = example("missing4.csv")
    frame = pd.read_csv(path, sep=";", index_col=0, na_values="*")
    frame = frame.apply(lambda c: c.map(lambda x: float(x)))
    expected = cli_json("-f", path, "-m", "PM", "--next", "2", "--fragility")
    r = pairwise.weigh(frame, method="PM", name="Options", next=2, fragility=True)
    assert without_file(r.document) == without_file(expected)


def test_outcomes_options_and_bootstrap_are_the_command_lines():
    path = example("..", "tests", "golden", "outcomes", "league.csv")
    expected = cli_json("-f", path, "--outcomes", "--elo-anchor", "lions=1500",
                        "--bootstrap", "20", "--seed", "4", "--threads", "2")
    r = pairwise.run_file(path, outcomes=True, elo_anchor="lions=1500", bootstrap=20, seed=4,
                          threads=2)
    assert r.document == expected
    assert r.groups.loc["lions", "elo"] == 1500
    assert list(r.intervals.index) == list(expected["bootstrap"]["alternatives"])


def test_bootstrap_of_a_panel_and_the_members_limits_reach_the_run():
    path = example("panel")
    args = ["--bootstrap", "30", "--seed", "2", "--drop-inconsistent", "--max-s2", "0.06"]
    expected = cli_json("-f", path, "-m", "GMM", "--aggregate", "judgements", *args)
    r = pairwise.run_file(path, "GMM", aggregate="judgements", bootstrap=30, seed=2,
                          drop_inconsistent=True, max_s2=0.06)
    assert r.document == expected
    assert r.members["left_out"].any() and not r.members["left_out"].all()


def test_an_option_the_run_cannot_take_is_an_option_error():
    with pytest.raises(pairwise.OptionError) as info:
        pairwise.run_file(example("windows.csv"), "EVM", order_effect=True)
    assert info.value.status == 2
    with pytest.raises(pairwise.OptionError):
        pairwise.run_file(example("windows.csv"), "EVM", aggregate="median")


def test_python_threads_run_while_a_solve_runs():
    rng = np.random.default_rng(5)
    n, m = 20000, 300000
    first = rng.integers(0, n, m)
    second = (first + rng.integers(1, n, m)) % n
    ratio = np.exp(rng.normal(0, 1, m))
    done = threading.Event()
    ticks = []

    def solve():
        pairwise.rank(first=first, second=second, ratio=ratio, document=False)
        done.set()

    worker = threading.Thread(target=solve)
    worker.start()
    while not done.is_set():
        ticks.append(1)
        done.wait(0.001)
    worker.join()
    # The main thread kept running while the list was solved: many waits of
    # a millisecond each, where a solve holding the GIL would allow a few.
    assert len(ticks) > 20

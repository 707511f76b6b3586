"""One comparison matrix from a DataFrame, an array with names or a dict of
pairs: the published figures, and the command line's numbers and views on
the same matrix written as a file."""

import json
from fractions import Fraction

import numpy as np
import pandas as pd
import pytest

import pairwise
from conftest import cli, cli_json, example, without_file

DRINKS = ["Coffee", "Wine", "Tea", "Beer", "Soda", "Milk", "Water"]
DRINK_ROWS = """1 9 5 2 1 1 1/2
1/9 1 1/3 1/9 1/9 1/9 1/9
1/5 3 1 1/3 1/4 1/3 1/9
1/2 9 3 1 1/2 1 1/3
1 9 4 2 1 2 1/2
1 9 3 1 1/2 1 1/3
2 9 9 3 2 3 1"""


def drinks_frame():
    rows = [[float(Fraction(c)) for c in line.split()] for line in DRINK_ROWS.splitlines()]
    return pd.DataFrame(rows, index=DRINKS, columns=DRINKS)


def matrix_file(tmp_file, frame, table="M"):
    lines = [";".join([table, *frame.columns])]
    for name, row in frame.iterrows():
        lines.append(";".join([name, *("*" if np.isnan(x) else repr(x) for x in row)]))
    return tmp_file("m.csv", "\n".join(lines) + "\n")


def test_drinks_weights_and_cr_match_the_published_figures():
    r = pairwise.weigh(drinks_frame(), method="EVM")
    published = [.1775, .0191, .0418, .1164, .1896, .1288, .3268]
    assert list(r.weights.index) == DRINKS
    np.testing.assert_allclose(r.weights.to_numpy(), published, atol=5e-5)
    assert r.cr == pytest.approx(0.022, abs=0.0005)
    assert r.acceptable is True


def test_incomplete_matrix_from_pairs_matches_the_published_completion():
    pairs = {("a", "b"): 1, ("a", "c"): 5, ("a", "d"): 2, ("b", "c"): 3, ("b", "d"): 4}
    r = pairwise.weigh(pairs, method="EVM")
    np.testing.assert_allclose(r.weights.to_numpy(), [.3738, .392, .0985, .1357], atol=5e-5)
    completed = r.completed.set_index(["row", "column"])["value"]
    assert completed[("c", "d")] == pytest.approx((8 / 15) ** 0.5, rel=1e-5)


@pytest.mark.parametrize("method", ["EVM", "GMM", "PM"])
def test_every_method_gives_the_command_lines_document(tmp_file, method):
    frame = drinks_frame()
    frame.iloc[0, 3] = frame.iloc[3, 0] = np.nan  # a missing judgement
    path = matrix_file(tmp_file, frame)
    expected = cli_json("-f", path, "-m", method, "-t")
    r = pairwise.weigh(frame, method=method, name="M", test=True)
    assert without_file(r.document) == without_file(expected)
    np.testing.assert_allclose(r.weights.to_numpy(),
                               [expected["weights"][a] for a in DRINKS], rtol=0, atol=0)


def test_array_with_names_and_dataframe_give_the_same_result():
    frame = drinks_frame()
    a = pairwise.weigh(frame.to_numpy(), names=DRINKS, method="GMM")
    b = pairwise.weigh(frame, method="GMM")
    pd.testing.assert_series_equal(a.weights, b.weights)
    assert a.s2 == b.s2 and a.s2 > 0


def test_views_are_the_command_lines_on_the_file():
    path = example("windows.csv")
    r = pairwise.run_file(path, "EVM")
    for fmt, view in [("text", r.report), ("csv", r.to_csv), ("html", r.to_html),
                      ("json", r.to_json)]:
        expected = cli("-f", path, "-m", "EVM", "--format", fmt)[1]
        # The command line's text report ends with its call line; a run
        # from Python has no command line to show.
        expected = expected.split("  call: ")[0]
        assert view() == expected, fmt
    assert r._repr_html_() == r.to_html()
    assert json.loads(r.to_json()) == r.document
    pm = pairwise.run_file(path, "PM")
    assert pm.to_dot() == cli("-f", path, "-m", "PM", "--format", "dot")[1]


def test_quick_weights_equal_the_full_run():
    frame = drinks_frame()
    for method in ["EVM", "GMM", "PM"]:
        quick = pairwise.weights(frame, method)
        full = pairwise.weigh(frame, method=method).weights
        np.testing.assert_array_equal(quick.to_numpy(), full.to_numpy())
        assert list(quick.index) == DRINKS


def test_ranking_sorts_the_weights_down():
    r = pairwise.weigh(drinks_frame())
    assert list(r.ranking().index[:3]) == ["Water", "Soda", "Coffee"]


def test_advice_and_sensitivity_are_the_command_lines_tables():
    path = example("windows.csv")
    expected = cli_json("-f", path, "-m", "EVM", "--advise", "2", "--sensitivity")
    r = pairwise.run_file(path, "EVM", advise=2, sensitivity=True)
    assert list(r.advice["row"]) == [j["row"] for j in expected["advice"]["judgements"]]
    assert list(r.advice["after"]) == [j["after"] for j in expected["advice"]["judgements"]]
    factors = [j["divide"]["factor"] if j["divide"] else None
               for j in expected["sensitivity"]["judgements"]]
    got = r.sensitivity["divide.factor"].tolist()
    assert [None if pd.isna(x) else x for x in got] == factors


def test_random_index_and_completion_options_reach_the_run():
    path = example("missing4.csv")
    expected = cli_json("-f", path, "-m", "EVM", "--completion", "harker", "--ri",
                        "simulated:2000:5")
    r = pairwise.run_file(path, "EVM", completion="harker", ri=("simulated", 2000, 5))
    assert r.document == expected
    assert r.document["completion"] == "harker"
    with pytest.raises(pairwise.OptionError):
        pairwise.run_file(path, "EVM", completion="newton")

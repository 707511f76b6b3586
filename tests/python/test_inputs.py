"""Hierarchies, panels, surveys, comparison lists, outcomes and best-worst
judgements from Python objects: the published figures, and the command
line's numbers on the same input as a file."""

import os

import numpy as np
import pandas as pd
import pytest

import pairwise
from conftest import DATA, cli_json, example, without_file


def read_matrix(path):
    frame = pd.read_csv(path, sep=";", index_col=0)
    return frame.apply(lambda col: col.map(lambda x: eval(str(x)) if x != "*" else np.nan))


LEADER = ["Experience", "Education", "Charisma", "Age"]


def leader_model():
    return {"matrix": read_matrix(example("leader", "goal.csv")),
            "criteria": {c: read_matrix(example("leader", c + ".csv")) for c in LEADER}}


def test_hierarchy_from_nested_dicts_is_the_model_directorys():
    expected = cli_json("-f", example("leader", "goal.csv"), "-m", "EVM", "--hierarchy")
    r = pairwise.hierarchy(leader_model(), method="EVM", name="Leader")
    for a in ["Tom", "Dick", "Harry"]:
        assert r.weights[a] == pytest.approx(expected["weights"][a], rel=1e-12)
    assert without_file(r.document) == without_file(expected)
    tree = r.tree.set_index("name")
    np.testing.assert_allclose(tree.loc[LEADER, "local_weight"], [.548, .127, .270, .056],
                               atol=5e-4)
    assert (tree.loc[LEADER, "parent"] == "Leader").all()
    assert tree.loc["Tom", "global_weight"].sum() == pytest.approx(r.weights["Tom"], rel=1e-12)
    assert r.document["hierarchy"]["consistency"]["CR"] == pytest.approx(0.044, abs=5e-4)
    d = pairwise.hierarchy(example("leader"), method="EVM", synthesis="ideal")
    ideal = cli_json("-f", example("leader", "goal.csv"), "-m", "EVM", "--hierarchy",
                     "--synthesis", "ideal")
    assert d.document == ideal


def city200():
    return pd.read_csv(os.path.join(DATA, "city200-survey.csv"), sep=";")


def test_survey_aggregate_matches_the_published_panel():
    r = pairwise.survey(city200(), method="GMM", respondent="respondent",
                        aggregate="judgements", name="city200-survey")
    published = {"cult": .1545, "fam": .4457, "house": .0731, "jobs": .2870, "trans": .0396}
    for a, w in published.items():
        assert r.weights[a] == pytest.approx(w, abs=1.5e-4)
    expected = cli_json("-f", os.path.join(DATA, "city200-survey.csv"), "-m", "GMM",
                        "--survey", "--aggregate", "judgements")
    assert without_file(r.document) == without_file(expected)


@pytest.mark.parametrize("sign,scale", [("right", "saaty"), ("left", "ratio")])
def test_survey_sign_and_scale_reach_the_run(tmp_file, sign, scale):
    frame = city200().head(20)
    if scale == "ratio":
        frame.iloc[:, 1:] = frame.iloc[:, 1:].where(frame.iloc[:, 1:] > 0,
                                                     -1 / frame.iloc[:, 1:])
    path = tmp_file("s.csv", frame.to_csv(sep=";", index=False))
    expected = cli_json("-f", path, "-m", "EVM", "--survey", "--survey-sign", sign,
                        "--survey-scale", scale, "--members")
    r = pairwise.survey(frame, method="EVM", respondent="respondent", sign=sign, scale=scale,
                        members=True, name="s")
    assert without_file(r.document) == without_file(expected)
    assert len(r.members) == 20 and "w[cult]" in r.members


@pytest.mark.parametrize("method,args", [
    ("gGMM", []), ("gPM", []), ("gGMM", ["--members"]),
    ("EVM", ["--aggregate", "priorities", "--members", "--consensus"]),
    ("GMM", ["--aggregate", "judgements", "--drop-inconsistent", "--max-s2", "0.06"])])
def test_panel_from_a_dict_of_members_is_the_directorys(method, args, monkeypatch):
    members = {f"examples/panel/{m}.csv": read_matrix(example("panel", m + ".csv"))
               for m in ["anna", "ben", "cleo"]}
    options = {}
    for option, value in zip(args, args[1:] + [None]):
        if option.startswith("--") and value is not None and not value.startswith("--"):
            options[option[2:].replace("-", "_")] = value
        elif option.startswith("--"):
            options[option[2:].replace("-", "_")] = True
    r = pairwise.panel(members, method=method, name="examples/panel", **options)
    monkeypatch.chdir(os.path.dirname(example()))
    expected = cli_json("-f", "examples/panel", "-m", method, *args)
    assert without_file(r.document) == without_file(expected)
    for a, w in expected["weights"].items():
        assert r.weights[a] == w
    if "members" in options and isinstance(expected["members"][0], dict):
        assert list(r.members.index) == [m["member"] for m in expected["members"]]
        assert list(r.members["left_out"]) == [m["left_out"] for m in expected["members"]]


def test_member_weights_change_the_aggregate():
    members = {m: read_matrix(example("panel", m + ".csv")) for m in ["anna", "ben", "cleo"]}
    even = pairwise.panel(members, method="GMM", aggregate="judgements")
    heavy = pairwise.panel(members, method="GMM", aggregate="judgements",
                           member_weights={"anna": 5})
    assert not np.allclose(even.weights, heavy.weights)


NCAA = pd.DataFrame({
    "first": "Miami UNC UVA VT Miami Miami Miami UNC VT VT".split(),
    "second": "Duke Duke Duke Duke UNC UVA VT UVA UNC UVA".split(),
    "margin": [45, 3, 31, 45, 18, 8, 20, 2, 27, 38]})


def test_margins_give_the_published_massey_ratings():
    r = pairwise.rank(NCAA)
    massey = {"Duke": -24.8, "Miami": 18.2, "UNC": -8, "UVA": -3.4, "VT": 18}
    for team, rating in massey.items():
        assert r.components.loc[team, "potential"] == pytest.approx(rating, abs=1e-9)


def test_list_as_codes_strings_or_file_gives_the_same_numbers(tmp_file):
    path = tmp_file("ncaa.csv", NCAA.to_csv(sep=";", index=False, header=False))
    expected = cli_json("-f", path, "-m", "PM", "--pairs", "--margins", "--bootstrap", "40",
                        "--seed", "9")
    names = sorted(set(NCAA["first"]) | set(NCAA["second"]))
    cats = NCAA.assign(first=pd.Categorical(NCAA["first"], categories=names),
                       second=pd.Categorical(NCAA["second"], categories=names))
    by_text = pairwise.rank(NCAA, bootstrap=40, seed=9, name="ncaa")
    by_code = pairwise.rank(cats, bootstrap=40, seed=9)
    codes = np.array([names.index(x) for x in NCAA["first"]], dtype=np.int32)
    codes2 = np.array([names.index(x) for x in NCAA["second"]], dtype=np.int16)
    by_array = pairwise.rank(first=codes, second=codes2, margin=NCAA["margin"].to_numpy(),
                             names=names, bootstrap=40, seed=9)
    assert without_file(by_text.document) == without_file(expected)
    for r in (by_code, by_array):
        for team in names:
            assert r.weights[team] == expected["weights"][team]
            interval = expected["bootstrap"]["alternatives"][team]["interval"]
            assert [r.intervals.loc[team, "interval_low"],
                    r.intervals.loc[team, "interval_high"]] == interval


def test_ratio_list_with_weights_is_the_files(tmp_file):
    frame = pd.DataFrame({"first": ["a", "b", "a"], "second": ["b", "c", "c"],
                          "ratio": [2.0, 3.0, 5.0], "weight": [1.0, 2.0, 0.5]})
    path = tmp_file("l.csv", frame.to_csv(sep=";", index=False, header=False))
    expected = cli_json("-f", path, "-m", "PM", "--pairs", "-t")
    r = pairwise.rank(frame, test=True, name="l")
    assert without_file(r.document) == without_file(expected)


def test_outcomes_log_gives_the_command_lines_fit():
    path = example("..", "tests", "golden", "outcomes", "league.csv")
    log = pd.read_csv(path, sep=";")
    expected = cli_json("-f", path, "--outcomes", "--order-effect")
    r = pairwise.outcomes(log, first="home", second="away", result="result",
                          order_effect=True)
    group = expected["groups"][0]
    for team, w in group["weights"].items():
        assert r.weights[team] == pytest.approx(w, rel=1e-9)
        assert r.groups.loc[team, "log_strength"] == pytest.approx(
            group["log_strengths"][team], rel=1e-9)
    assert r.document["order_effect"]["eta"] == pytest.approx(
        expected["order_effect"]["eta"], rel=1e-9)


def test_best_worst_from_dicts_is_the_files():
    path = example("bwm", "car.bwm.csv")
    expected = cli_json("-f", path, "--bwm", "-m", "EVM")
    alts = ["Quality", "Price", "Comfort", "Safety", "Style"]
    r = pairwise.best_worst(dict(zip(alts, [2, 1, 4, 2, 8])), dict(zip(alts, [4, 8, 4, 4, 1])),
                            best="Price", worst="Style", name="Car", method="EVM")
    assert without_file(r.document) == without_file(expected)


def test_a_run_without_its_document_makes_it_when_asked():
    kept = pairwise.rank(NCAA, name="ncaa")
    lean = pairwise.rank(NCAA, name="ncaa", document=False)
    assert lean._json_bytes is None
    pd.testing.assert_series_equal(lean.weights, kept.weights)
    assert lean.document == kept.document and lean.to_json() == kept.to_json()


def test_reduced_list_from_columns_is_the_reduced_files(tmp_file):
    frame = pd.DataFrame({"first": ["a", "b", "a"], "second": ["b", "c", "c"],
                          "count": [3, 1, 2], "weight": [3.0, 1.0, 2.0],
                          "sum": [2.1, 1.1, 3.3], "squares": [1.9, 1.21, 5.6]})
    path = tmp_file("r.csv", frame.to_csv(sep=";", index=False, header=False))
    expected = cli_json("-f", path, "-m", "PM", "--pairs", "--reduced")
    r = pairwise.rank(frame, reduced=True, name="r")
    assert without_file(r.document) == without_file(expected)


def test_a_code_that_names_no_name_is_refused():
    first = pd.Categorical(["a", None, "b"], categories=["a", "b", "c"])
    second = pd.Categorical(["b", "c", "c"], categories=["a", "b", "c"])
    with pytest.raises(ValueError, match="comparison 2: first has the code -1"):
        pairwise.rank(first=first, second=second, ratio=np.array([2.0, 3.0, 1.5]))
    with pytest.raises(ValueError, match="comparison 1: second has the code 7"):
        pairwise.rank(first=np.array([0]), second=np.array([7]), ratio=np.array([2.0]),
                      names=["a", "b"])


def test_member_weights_as_a_dict_are_the_files(tmp_file, monkeypatch):
    weights = tmp_file("w.csv", "anna;3\ncleo;0.5\n")
    monkeypatch.chdir(os.path.dirname(example()))
    expected = cli_json("-f", "examples/panel", "-m", "GMM", "--aggregate", "judgements",
                        "--member-weights", weights, "--members")
    by_dict = pairwise.run_file("examples/panel", "GMM", aggregate="judgements",
                                member_weights={"anna": 3, "cleo": 0.5}, members=True)
    by_file = pairwise.run_file("examples/panel", "GMM", aggregate="judgements",
                                member_weights=weights, members=True)
    assert by_file.document == expected
    assert without_file(by_dict.document) == without_file(expected)
    assert list(by_dict.members["weight"]) == [3.0, 1.0, 0.5]

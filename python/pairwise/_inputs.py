"""Inputs as Python users hold them, converted to the interface's inputs."""

import os

import numpy as np
import pandas as pd

from . import _core


def comparison_matrix(data, names=None, name="matrix"):
    """A ComparisonMatrix from a square DataFrame (NaN for a missing
    judgement; its index names the rows), a square array with ``names``, a
    dict of pairs ``{("Coffee", "Tea"): 3, ...}`` (each pair's reciprocal
    implied, a pair not given missing), or a ComparisonMatrix."""
    if isinstance(data, _core.ComparisonMatrix):
        return data
    if isinstance(data, pd.DataFrame):
        alternatives = [str(c) for c in data.columns]
        rows = [str(r) for r in data.index]
        if rows != alternatives and not isinstance(data.index, pd.RangeIndex):
            raise ValueError(
                f"the rows of the matrix {name!r} are {rows}, its columns {alternatives}: "
                "a comparison matrix names the same alternatives in the same order")
        return _core.matrix_from_array(name, alternatives, data.to_numpy(dtype=float))
    if isinstance(data, dict):
        return _matrix_of_pairs(data, names, name)
    array = np.asarray(data, dtype=float)
    if names is None:
        names = [str(i + 1) for i in range(array.shape[0])] if array.ndim == 2 else []
    return _core.matrix_from_array(name, [str(n) for n in names], array)


def _matrix_of_pairs(pairs, names, name):
    order = list(names) if names is not None else []
    for a, b in pairs:
        for x in (a, b):
            if x not in order:
                order.append(x)
    index = {x: k for k, x in enumerate(order)}
    n = len(order)
    entries = np.full((n, n), np.nan)
    np.fill_diagonal(entries, 1.0)
    for (a, b), value in pairs.items():
        entries[index[a], index[b]] = float(value)
    return _core.matrix_from_array(name, [str(x) for x in order], entries)


def hierarchy_model(model, name="goal"):
    """A HierarchyModel from nested dicts: ``{"matrix": goal, "criteria":
    {"Cost": matrix_or_nested_dict, ...}}``, where a criterion's value is a
    matrix (as comparison_matrix takes) or a nested dict of the same shape
    for a criterion with criteria of its own."""
    h = _core.HierarchyModel()
    criteria = []

    def walk(node, label):
        if isinstance(node, dict) and "matrix" in node:
            matrix = comparison_matrix(node["matrix"], node.get("names"), label)
            children = node.get("criteria", {})
        else:
            matrix = comparison_matrix(node, None, label)
            children = {}
        for child, sub in children.items():
            criteria.append(_core.CriterionMatrix(str(child), walk(sub, str(child))))
        return matrix

    h.goal = walk(model, name)
    h.criteria = criteria
    return h


def _pair_columns(columns):
    """The pair (A, B) of each survey column: a tuple as it stands, a text
    "A_B" split at its one '_', or, with several, where both sides are names
    that the columns with a single '_' give."""
    texts = [c for c in columns if not isinstance(c, tuple)]
    known = set()
    for c in texts:
        if str(c).count("_") == 1:
            known.update(str(c).split("_"))
    pairs = []
    for c in columns:
        if isinstance(c, tuple):
            pairs.append((str(c[0]), str(c[1])))
            continue
        text = str(c)
        cuts = [k for k, ch in enumerate(text) if ch == "_"]
        if not cuts:
            raise ValueError(f"the survey column {text!r} does not name a pair A_B")
        best = cuts[0]
        for k in cuts:
            if text[:k] in known and text[k + 1:] in known:
                best = k
                break
        pairs.append((text[:best], text[best + 1:]))
    return pairs


def respondent_table(frame, respondent=None, name="survey"):
    """A RespondentTable from a wide DataFrame: one row per respondent,
    one column per pair ("A_B" or a tuple (A, B)); the respondents named by
    the column ``respondent`` or else by the index."""
    if respondent is not None:
        names = [str(r) for r in frame[respondent]]
        frame = frame.drop(columns=[respondent])
    else:
        names = [str(r) for r in frame.index]
    t = _core.RespondentTable()
    t.name = name
    t.columns = _pair_columns(list(frame.columns))
    t.respondents = names
    t.cells = frame.to_numpy(dtype=float).tolist()
    return t


def member_matrices(members):
    """The members of a panel from a dict {member name: matrix}."""
    return [_core.MemberMatrix(str(m), comparison_matrix(x, None, str(m)))
            for m, x in members.items()]


def codes_and_names(column):
    """Integer codes (the array itself, no copy) and names of a column: a
    pandas categorical gives its codes and categories."""
    if isinstance(column, pd.Series):
        column = column.array if isinstance(column.dtype, pd.CategoricalDtype) else column
    if isinstance(column, pd.Categorical):
        return column.codes, [str(c) for c in column.categories]
    return column, None


def tally(frame, first, second, result, games):
    """A log of games (one row per game or per run of games: first, second,
    result "A" or 1 (first won), "B" or 0 (second won), "draw", "tie" or 0.5,
    games optional) as one row of tallies per ordered pair, in order of
    first appearance."""
    words = {"a": "a", "1": "a", "1.0": "a", "b": "b", "0": "b", "0.0": "b", "draw": "draw",
             "tie": "draw", "0.5": "draw"}
    word = frame[result].astype(str).str.strip().str.lower().map(words).fillna("?")
    count = (frame[games].astype(float).fillna(1.0) if games in frame
             else pd.Series(1.0, index=frame.index))
    unknown = word == "?"
    if unknown.any():
        row = unknown.idxmax()
        raise ValueError(f"row {row}: the result {frame[result][row]!r} is not A, B, draw, "
                         "tie, 1, 0 or 0.5")
    t = pd.DataFrame({"first": frame[first].astype(str), "second": frame[second].astype(str),
                      "wins_first": count.where(word == "a", 0.0),
                      "wins_second": count.where(word == "b", 0.0),
                      "draws": count.where(word == "draw", 0.0)})
    return t.groupby(["first", "second"], sort=False, as_index=False).sum()


def reduced_list(frame, first, second, name):
    """A ReducedList from a DataFrame of one row per pair: first, second,
    count, weight, sum, squares."""
    r = _core.ReducedList()
    r.name = name
    r.first = [str(x) for x in frame[first]]
    r.second = [str(x) for x in frame[second]]
    r.counts = frame["count"].to_numpy(dtype=float).tolist()
    r.weights = frame["weight"].to_numpy(dtype=float).tolist()
    r.sums = frame["sum"].to_numpy(dtype=float).tolist()
    r.squares = frame["squares"].to_numpy(dtype=float).tolist()
    return r


def outcome_list(frame, first, second, wins_first, wins_second, draws, name):
    o = _core.OutcomeList()
    o.name = name
    o.first = [str(x) for x in frame[first]]
    o.second = [str(x) for x in frame[second]]
    o.wins_first = frame[wins_first].to_numpy(dtype=float).tolist()
    o.wins_second = frame[wins_second].to_numpy(dtype=float).tolist()
    o.draws = (frame[draws].to_numpy(dtype=float).tolist() if draws in frame
               else [0.0] * len(frame))
    return o


def is_path(x):
    return isinstance(x, (str, os.PathLike))

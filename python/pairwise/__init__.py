"""pairwise from Python: comparison matrices, hierarchies, panels, surveys,
comparison lists and outcomes weighed by the pairwise library, with pandas
in and out.

    >>> import pairwise, pandas as pd
    >>> r = pairwise.weigh({("Coffee", "Tea"): 3, ("Coffee", "Milk"): 5,
    ...                     ("Tea", "Milk"): 2}, method="EVM")
    >>> r.weights, r.cr, r.acceptable

Every call takes the command line's options as keywords (see
pairwise._options) and returns a Result; a refusal raises InputError (with
its subclass ReadError) or OptionError, both an Error, carrying the tool's
message, its kind and the exit status.
"""

import os

import numpy as np

from . import _core
from ._core import Error, InputError, OptionError, ReadError
from ._inputs import (codes_and_names, comparison_matrix, hierarchy_model, is_path,
                      member_matrices, outcome_list, reduced_list, respondent_table,
                      tally)
from ._options import apply as _apply
from ._result import Result

__version__ = _core.version()
__all__ = ["Error", "InputError", "ReadError", "OptionError", "Result", "weigh", "weights",
           "hierarchy", "panel", "survey", "rank", "outcomes", "best_worst", "run_file",
           "comparison_matrix", "__version__"]


def _request(method, file, kind=_core.InputKind.Plain):
    req = _core.Request()
    if method is not None:
        req.method_name = method
        req.method_given = True
    req.input = kind
    req.file = file
    req.format = _core.OutputFormat.Json
    return req


def _run(req, options, progress=None, names=None, document=True):
    _apply(req, options)
    if not document:
        # The view is discarded: the CSV table is the quickest to write.
        req.format = _core.OutputFormat.Csv
    summary, out = _core.run_or_throw(req, progress, document)
    req.format = _core.OutputFormat.Json
    return Result(req, summary, out, progress, names)


def weigh(matrix, method="EVM", names=None, name="matrix", progress=None, **options):
    """Weighs one comparison matrix (a square DataFrame with NaN for a missing
    judgement, an array with names, a dict of pairs {(A, B): ratio}, or a
    path to a matrix file) by EVM, GMM or PM."""
    if is_path(matrix):
        return run_file(matrix, method, progress=progress, **options)
    req = _request(method, name)
    req.memory.matrix = comparison_matrix(matrix, names, name)
    return _run(req, options, progress)


_DIRECT = {"EVM": _core.eigenvector_method, "GMM": _core.geometric_mean_method,
           "PM": _core.potential_method}


def weights(matrix, method="EVM", names=None):
    """The weights of one matrix as a Series, straight from the method (no
    report, no options): the quick path for many small matrices."""
    import pandas as pd
    m = comparison_matrix(matrix, names, "matrix")
    r = _DIRECT[method](m)
    return pd.Series(r.weights, index=m.alternatives, name="weight")


def hierarchy(model, method="EVM", name="goal", progress=None, **options):
    """A decision hierarchy from nested dicts {"matrix": goal, "criteria":
    {criterion: matrix or nested dict}}, or from a model's directory (or its
    goal file)."""
    if is_path(model):
        path = os.fspath(model)
        if os.path.isdir(path):
            path = os.path.join(path, "goal.csv")
        return run_file(path, method, hierarchy=True, progress=progress, **options)
    req = _request(method, name + ".csv", _core.InputKind.Hierarchy)
    req.memory.hierarchy = hierarchy_model(model, name)
    return _run(req, options, progress)


def panel(matrices, method="gGMM", name="panel", progress=None, **options):
    """A panel of member matrices: a dict {member: matrix} or a directory of
    member files, by a group method (gGMM, gPM) or any method with the
    panel's options (aggregate=, member_weights=, drop_inconsistent=, ...)."""
    if is_path(matrices):
        return run_file(matrices, method, progress=progress, **options)
    req = _request(method, name)
    req.memory.members = member_matrices(matrices)
    return _run(req, options, progress)


def survey(frame, method="GMM", respondent=None, sign="left", scale="saaty", name="survey",
           progress=None, **options):
    """A survey from a wide DataFrame: one row per respondent (named by the
    column ``respondent`` or the index), one column per pair "A_B"; cells on
    the signed Saaty scale (scale="saaty") or ratios (scale="ratio"), k > 1
    preferring the left (sign="left") or right alternative."""
    options.setdefault("survey_sign", sign)
    options.setdefault("survey_scale", scale)
    if is_path(frame):
        return run_file(frame, method, survey=True, progress=progress, **options)
    req = _request(method, name)
    req.survey = True
    req.memory.survey = respondent_table(frame, respondent, name)
    return _run(req, options, progress)


# Lists longer than this are run without their JSON document, made when a
# result asks for it: a list of millions names as many alternatives, and
# their document would take longer to write and read than the solve.
LARGE_LIST = 1_000_000


def rank(data=None, first="first", second="second", ratio=None, margin=None, weight=None,
         names=None, method="PM", name="list", progress=None, document=None, **options):
    """A comparison list: a DataFrame with columns first, second and ratio
    (or margin, a score difference), optionally weight; or arrays given as
    first=, second=, ratio= or margin=, weight= (integer codes with names=,
    pandas categoricals, or names). With reduced=True, one row per pair:
    first, second, count, weight, sum and squares (of the log-ratios, or of
    the margins with margin= given), as a reduced list file holds them. Integer codes are read once into the
    request, without a copy in Python. document=False skips the JSON
    document until a result asks for it (the default for lists of more
    than LARGE_LIST comparisons)."""
    if is_path(data):
        return run_file(data, method, pairs=True, progress=progress, **options)
    if options.get("reduced"):
        req = _request(method, name, _core.InputKind.Pairs)
        if margin is not None or (data is not None and "margin" in data):
            options["margins"] = True
        req.memory.reduced = reduced_list(data, first, second, name)
        return _run(req, options, progress, None, document is not False)
    if data is not None:
        if margin is None and ratio is None:
            if "margin" in data:
                margin = "margin"
            else:
                ratio = "ratio"
        cols = (first, second, margin if margin is not None else ratio, weight)
        first, second, values, weight = (
            data[c] if c is not None and c in data else None for c in cols)
        if weight is None and "weight" in data:
            weight = data["weight"]
    else:
        values = margin if margin is not None else ratio
    if margin is not None:
        options["margins"] = True
    f, fnames = codes_and_names(first)
    s, snames = codes_and_names(second)
    if fnames is not None and snames is not None and fnames != snames:
        raise ValueError("first and second are categoricals of different categories")
    names = fnames if names is None else list(names)
    f, s = np.asarray(f), np.asarray(s)
    if f.dtype.kind in "iu" and names is not None:
        names = [str(n) for n in names]
        for label, codes in (("first", f), ("second", s)):
            if len(codes) and (codes.min() < 0 or codes.max() >= len(names)):
                k = int(np.flatnonzero((codes < 0) | (codes >= len(names)))[0])
                raise ValueError(f"comparison {k + 1}: {label} has the code {codes[k]}, "
                                 f"which names none of the {len(names)} names (a missing "
                                 "category is -1)")
    elif f.dtype.kind not in "iu":
        names = None
    req = _request(method, name, _core.InputKind.Pairs)
    w = None if weight is None else np.asarray(weight)
    values = np.asarray(values)
    _core.set_list(req, name, f, s, values, w)
    if document is None:
        document = len(values) <= LARGE_LIST
    return _run(req, options, progress, names, document)


def outcomes(frame, first="first", second="second", wins_first="wins_first",
             wins_second="wins_second", draws="draws", result=None, games="games",
             name="outcomes", progress=None, **options):
    """Outcomes (Bradley-Terry): a DataFrame of tallies per pair, columns
    first, second, wins_first, wins_second and draws (optional); or a log of
    games with a column ``result`` ("A", "B" or "draw") and an optional
    count ``games``; or an outcome file."""
    if is_path(frame):
        return run_file(frame, None, outcomes=True, progress=progress, **options)
    if result is not None:
        frame = tally(frame, first, second, result, games)
        first, second = "first", "second"
        wins_first, wins_second, draws = "wins_first", "wins_second", "draws"
    req = _request(None, name, _core.InputKind.Outcomes)
    req.memory.outcomes = outcome_list(frame, first, second, wins_first, wins_second, draws,
                                       name)
    return _run(req, options, progress)


def best_worst(best_to_others, others_to_worst, best, worst, method=None, name="best-worst",
               progress=None, **options):
    """One decision maker's best-worst judgements: two dicts (or Series)
    {alternative: 1..9}, the best's preference over each and each one's over
    the worst."""
    import pandas as pd
    bo = pd.Series(best_to_others, dtype=float)
    ow = pd.Series(others_to_worst, dtype=float).reindex(bo.index)
    j = _core.BestWorstJudgements()
    j.name = name
    j.alternatives = [str(a) for a in bo.index]
    j.best, j.worst = str(best), str(worst)
    j.best_to_others = bo.tolist()
    j.others_to_worst = ow.tolist()
    req = _request(method, name)
    req.bwm = True
    req.memory.best_worst = j
    return _run(req, options, progress)


def run_file(path, method=None, hierarchy=False, pairs=False, outcomes=False, survey=False,
             bwm=False, progress=None, **options):
    """Any input the command line reads from a file or directory, with the
    same options: run_file("examples/panel", "gGMM", members=True)."""
    kind = (_core.InputKind.Hierarchy if hierarchy else _core.InputKind.Pairs if pairs
            else _core.InputKind.Outcomes if outcomes else _core.InputKind.Plain)
    req = _request(method, os.fspath(path), kind)
    req.survey = bool(survey)
    req.bwm = bool(bwm)
    return _run(req, options, progress)

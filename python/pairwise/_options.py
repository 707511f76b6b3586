"""The command line's options as keywords of a request.

Every keyword carries the option's name with ``-`` written ``_``:
``bootstrap=1000, seed=7, threads=4, completion="harker", ri="alonso-lamata",
aggregate="judgements", member_weights={"anna": 2}, members=True,
drop_inconsistent=True, consensus=True, max_cr=0.2, max_s2=..., max_angle=...,
sensitivity=True or "all", advise=3, synthesis="ideal", order_effect=True,
elo_anchor="orca=1500", fragility=True or ("A", "B"), next=2, test=True,
logit=True, margins=True, reduced=True, cop_limit=N or "all", sep=";",
survey_sign="right", survey_scale="ratio"``.
"""

import math

from . import _core

_FORMATS = {
    "text": _core.OutputFormat.Text,
    "json": _core.OutputFormat.Json,
    "csv": _core.OutputFormat.Csv,
    "html": _core.OutputFormat.Html,
    "dot": _core.OutputFormat.Dot,
}


def _option_error(message):
    e = _core.OptionError(message)
    e.kind = "bad option"
    e.status = 2
    e.message = message
    return e


def _choice(option, value, table):
    key = str(value).lower()
    if key not in table:
        raise _option_error(
            f"--{option} takes {' or '.join(table)}, not '{value}'")
    return table[key]


def _random_index(req, value):
    ri = req.random_index
    ri.given = True
    if isinstance(value, dict):
        ri.source = _core.RandomIndexSource.File
        ri.file = "random index"
        ri.values = {int(k): float(v) for k, v in value.items()}
    elif isinstance(value, tuple) and value and value[0] == "simulated":
        ri.source = _core.RandomIndexSource.Simulated
        if len(value) > 1:
            ri.samples = int(value[1])
        if len(value) > 2:
            ri.seed = int(value[2])
    elif value == "saaty":
        ri.source = _core.RandomIndexSource.Saaty
    elif value == "alonso-lamata":
        ri.source = _core.RandomIndexSource.AlonsoLamata
    elif value == "simulated":
        ri.source = _core.RandomIndexSource.Simulated
    else:
        raise _option_error(
            "ri= takes 'saaty', 'alonso-lamata', 'simulated', "
            f"('simulated', N, SEED) or a dict {{n: RI}}, not {value!r}")
    req.random_index = ri


def _member_weights(req, value):
    if isinstance(value, str):
        req.member_weights = value
        return
    items = value.items() if isinstance(value, dict) else value
    req.memory.member_weights = [
        _core.MemberWeight(str(m), float(w)) for m, w in items]


def _flag(field):
    def set_flag(req, value):
        setattr(req, field, bool(value))
    return set_flag


def _number(field, kind):
    def set_number(req, value):
        setattr(req, field, kind(value))
    return set_number


def _limit(field):
    def set_limit(req, value):
        limits = req.limits
        setattr(limits, field, float(value))
        req.limits = limits
    return set_limit


def _sensitivity(req, value):
    req.sensitivity = bool(value)
    req.sensitivity_all = value == "all"


def _advise(req, value):
    req.advise = 3 if value is True else int(value)


def _fragility(req, value):
    req.fragility = bool(value)
    if isinstance(value, (tuple, list)):
        req.fragility_first, req.fragility_second = (str(v) for v in value)
    elif isinstance(value, str):
        first, _, second = value.partition(",")
        req.fragility_first, req.fragility_second = first, second


def _cop_limit(req, value):
    req.cop_limit = _core.COP_LIMIT_ALL if value == "all" else int(value)


def _completion(req, value):
    req.harker = _choice("completion", value, {"optimal": False, "harker": True})


def _aggregate(req, value):
    req.aggregate_given = True
    req.aggregate = _choice("aggregate", value, {
        "judgements": _core.Aggregation.Judgements,
        "priorities": _core.Aggregation.Priorities})


def _synthesis(req, value):
    req.synthesis_given = True
    req.synthesis = _choice("synthesis", value, {
        "distributive": _core.Synthesis.Distributive,
        "ideal": _core.Synthesis.Ideal})


def _survey_sign(req, value):
    req.survey_sign = _choice("survey-sign", value, {
        "left": _core.SurveySign.Left, "right": _core.SurveySign.Right})


def _survey_scale(req, value):
    req.survey_scale = _choice("survey-scale", value, {
        "saaty": _core.SurveyScale.Signed, "signed": _core.SurveyScale.Signed,
        "ratio": _core.SurveyScale.Ratio})


def _sep(req, value):
    if len(value) != 1:
        raise _option_error("--sep takes one character")
    req.sep = value


OPTIONS = {
    "logit": _flag("logit"),
    "margins": _flag("margins"),
    "reduced": _flag("reduced"),
    "test": _flag("test"),
    "members": _flag("members"),
    "drop_inconsistent": _flag("drop_inconsistent"),
    "consensus": _flag("consensus"),
    "order_effect": _flag("order_effect"),
    "bootstrap": _number("bootstrap", int),
    "seed": _number("seed", int),
    "threads": _number("threads", int),
    "next": _number("next", int),
    "elo_anchor": _number("elo_anchor", str),
    "max_cr": _limit("max_cr"),
    "max_s2": _limit("max_s2"),
    "max_angle": _limit("max_angle"),
    "sensitivity": _sensitivity,
    "advise": _advise,
    "fragility": _fragility,
    "cop_limit": _cop_limit,
    "completion": _completion,
    "aggregate": _aggregate,
    "synthesis": _synthesis,
    "survey_sign": _survey_sign,
    "survey_scale": _survey_scale,
    "member_weights": _member_weights,
    "ri": _random_index,
    "sep": _sep,
}


def apply(req, options):
    """Sets each keyword's option on the request; an unknown keyword is a
    TypeError, as for any Python call."""
    for key, value in options.items():
        if key not in OPTIONS:
            raise TypeError(f"unknown option '{key}' (options: {', '.join(sorted(OPTIONS))})")
        if value is None or value is False and key not in ("sensitivity",):
            continue
        OPTIONS[key](req, value)


def is_missing(x):
    return x is None or (isinstance(x, float) and math.isnan(x))

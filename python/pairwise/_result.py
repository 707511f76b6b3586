"""A run's result as pandas objects, and the command line's views of it."""

import json
import math

import numpy as np
import pandas as pd

from . import _core
from ._options import _FORMATS


class Result:
    """What a run found. ``weights`` is a Series indexed by alternative; the
    tables (components, members, intervals, advice, sensitivity, next,
    verdicts) are DataFrames; ``lambda_max``, ``cr``, ``s2``, ``acceptable``
    are numbers. ``document`` is the JSON document as a dict; ``to_json()``,
    ``to_csv()``, ``report()``, ``to_html()`` and ``to_dot()`` are the
    command line's views, as text."""

    def __init__(self, request, summary, json_bytes, progress, names):
        self._request = request
        self._progress = progress
        self._names = names
        self.summary = summary
        self._json_bytes = json_bytes  # None: the document is made when asked for
        self._json = None
        self._document = None

    @property
    def document(self):
        """The JSON document as a dict (the run's again, made now, where the
        run kept no document)."""
        if self._document is None:
            text = self.to_json()
            self._document = json.loads(text) if text.strip() else {}
        return self._document

    # --- names -------------------------------------------------------
    def _name(self, x):
        """An alternative's name: a list of codes is named by its codes'
        decimal texts, mapped back to the names given beside the codes."""
        if self._names is None:
            return x
        try:
            code = int(x)
        except ValueError:
            return x
        return self._names[code] if 0 <= code < len(self._names) else x

    def _index(self, items):
        return pd.Index([self._name(x) for x in items], name="alternative")

    # --- numbers -----------------------------------------------------
    @property
    def table(self):
        return self.summary.table

    @property
    def alternatives(self):
        return list(self._index(self.summary.alternatives))

    @property
    def weights(self):
        """The priorities the run reports, indexed by alternative (NaN where
        the run gives none), in the input's order."""
        return pd.Series(np.asarray(self.summary.weights, dtype=float),
                         index=self._index(self.summary.alternatives), name="weight")

    def ranking(self):
        """The weights from the largest down."""
        return self.weights.sort_values(ascending=False, kind="stable")

    @property
    def method(self):
        return self.document.get("method")

    @property
    def lambda_max(self):
        evm = self.summary.evm
        return evm.lambda_max if evm is not None else math.nan

    @property
    def cr(self):
        evm = self.summary.evm
        if evm is not None:
            return evm.consistency_ratio
        for v in self.summary.verdicts:
            if v.measure == _core.VerdictMeasure.CR:
                return v.value
        return math.nan

    @property
    def s2(self):
        gmm = self.summary.gmm
        if gmm is not None:
            return gmm.s2
        for v in self.summary.verdicts:
            if v.measure == _core.VerdictMeasure.S2:
                return v.value
        return math.nan

    @property
    def acceptable(self):
        """Every verdict the run states acceptable (None when it states
        none)."""
        stated = [v for v in self.summary.verdicts if v.stated()]
        if not stated:
            return None
        return all(v.acceptable() for v in stated)

    @property
    def verdicts(self):
        rows = [{"subject": v.subject, "measure": v.measure.name.rstrip("_"),
                 "value": v.value, "unrounded": v.unrounded, "threshold": v.threshold,
                 "random_index": v.random_index, "exceeded": v.exceeded,
                 "acceptable": v.acceptable() if v.stated() else None}
                for v in self.summary.verdicts]
        return pd.DataFrame(rows, columns=["subject", "measure", "value", "unrounded",
                                           "threshold", "random_index", "exceeded",
                                           "acceptable"])

    @property
    def completed(self):
        """The entries a completion filled in: row, column, value."""
        r = self.summary.evm or self.summary.gmm
        rows = [] if r is None else [(self._name(c.row), self._name(c.column), c.value)
                                     for c in r.completed]
        return pd.DataFrame(rows, columns=["row", "column", "value"])

    @property
    def components(self):
        """One row per alternative of a flow's components: component,
        potential, weight, and the component's angle with its critical
        angles."""
        pm = self.summary.pm
        if pm is None and self.summary.group_pm is not None:
            pm = self.summary.group_pm.group
        rows = []
        if pm is not None:
            for c in pm.components:
                for k, a in enumerate(c.alternatives):
                    rows.append({"alternative": self._name(a), "component": c.number,
                                 "potential": c.potentials[k],
                                 "weight": c.weights[k] if c.weights else math.nan,
                                 "inconsistency_deg": c.inconsistency_deg,
                                 "critical05_deg": c.critical05_deg,
                                 "critical10_deg": c.critical10_deg,
                                 "acceptable": c.acceptable()})
        frame = pd.DataFrame(rows, columns=["alternative", "component", "potential", "weight",
                                            "inconsistency_deg", "critical05_deg",
                                            "critical10_deg", "acceptable"])
        return frame.set_index("alternative")

    @property
    def members(self):
        """A panel's members: weight, left_out, distance, and each member's
        weights as columns w[A], w[B], ..."""
        rows = []
        for m in self.document.get("members", []):
            row = {k: v for k, v in m.items() if not isinstance(v, (dict, list))}
            for a, w in (m.get("weights") or {}).items():
                row[f"w[{self._name(a)}]"] = w
            rows.append(row)
        frame = pd.DataFrame(rows)
        return frame.set_index("member") if "member" in frame else frame

    @property
    def intervals(self):
        """The bootstrap's intervals per alternative: lower, upper, rank and
        potential intervals, standard error."""
        alts = self.document.get("bootstrap", {}).get("alternatives", {})
        rows = []
        for a, d in alts.items():
            row = {"alternative": self._name(a)}
            for k, v in d.items():
                if isinstance(v, list) and len(v) == 2:
                    row[f"{k}_low"], row[f"{k}_high"] = v
                elif not isinstance(v, (dict, list)):
                    row[k] = v
            rows.append(row)
        frame = pd.DataFrame(rows)
        return frame.set_index("alternative") if rows else frame

    @property
    def tree(self):
        """A hierarchy's nodes, from the goal down: name, parent, depth,
        local and global weight, and the node's consistency (CR or s2 or
        angle, with acceptable) where the node is judged by a matrix."""
        rows = []

        def walk(node, parent, depth):
            row = {"name": node.get("name"), "parent": parent, "depth": depth,
                   "local_weight": node.get("local_weight"),
                   "global_weight": node.get("global_weight")}
            row.update(node.get("consistency") or {})
            rows.append(row)
            for child in node.get("children", []):
                walk(child, node.get("name"), depth + 1)

        if "hierarchy" in self.document:
            walk(self.document["hierarchy"], None, 0)
        return pd.DataFrame(rows)

    @property
    def groups(self):
        """Outcomes: per alternative its group, log-strength, standard error,
        weight and win probability."""
        rows = []
        for g in self.document.get("groups", []):
            for a in g.get("ranking", []):
                row = {"alternative": self._name(a), "group": g.get("group")}
                for key, column in [("log_strengths", "log_strength"),
                                    ("standard_errors", "standard_error"), ("weights", "weight"),
                                    ("win_probabilities", "win_probability"), ("elo", "elo")]:
                    if key in g:
                        row[column] = g[key].get(a)
                rows.append(row)
        frame = pd.DataFrame(rows)
        return frame.set_index("alternative") if rows else frame

    def _records(self, *path):
        node = self.document
        for key in path:
            node = node.get(key, {}) if isinstance(node, dict) else {}
        if not isinstance(node, list):
            return pd.DataFrame()
        return pd.json_normalize(node)

    @property
    def advice(self):
        """--advise: the judgements furthest from the weights."""
        return self._records("advice", "judgements")

    @property
    def sensitivity(self):
        """--sensitivity: each judgement's thresholds (the factor and value
        at which the first place changes)."""
        return self._records("sensitivity", "judgements")

    @property
    def thresholds(self):
        return self.sensitivity

    @property
    def next_pairs(self):
        """--next: the pairs to ask next."""
        return self._records("next", "pairs")

    @property
    def fragility(self):
        return self.document.get("fragility")

    @property
    def tests(self):
        """-t: each test's findings as a DataFrame."""
        return {k: pd.DataFrame(v) for k, v in self.document.get("tests", {}).items()
                if isinstance(v, list)}

    # --- views -------------------------------------------------------
    def _view(self, fmt):
        saved = self._request.format
        self._request.format = _FORMATS[fmt]
        try:
            _summary, out = _core.run_or_throw(self._request)
        finally:
            self._request.format = saved
        return out.decode("utf-8", "replace")

    def to_json(self):
        """The JSON document the command line writes (--format json)."""
        if self._json is None:
            if self._json_bytes is None:
                self._json_bytes = self._view("json").encode()
            self._json = self._json_bytes.decode("utf-8", "replace")
            self._json_bytes = b""
        return self._json

    def to_csv(self):
        return self._view("csv")

    def report(self):
        """The text report, as the command line prints it."""
        return self._view("text")

    def to_html(self):
        return self._view("html")

    def to_dot(self):
        return self._view("dot")

    def _repr_html_(self):
        return self.to_html()

    def __repr__(self):
        head = f"<pairwise.Result {self.method or ''} {self.table!r}"
        return head + "\n" + repr(self.weights) + ">"

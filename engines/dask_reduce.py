#!/usr/bin/python3
"""Reduces an outcome log "A;B;result[;count]" to one line per pair
"a;b;wins of a;wins of b;draws" with Dask, for pairwise --outcomes: the same
code runs on a laptop's LocalCluster or on a cluster's scheduler. With
--ratios (--margins) it reduces a comparison list "A;B;ratio[;weight]"
("A;B;margin[;weight]") instead, to one line per unordered pair
"a;b;count;weight;sum;squares" (the sums of w ln r, or w margin, and of
their squares, a over b), for pairwise --pairs --reduced.
Usage: dask_reduce.py LOG [--scheduler ADDRESS] [--ordered] [--ratios|--margins]
       [--sep C] > REDUCED
LOG is a CSV path or glob with a header line (local or on storage Dask
reads: s3://..., hdfs://...). Without --scheduler a LocalCluster of two
workers runs it. --ordered keeps (A, B) apart from (B, A), as
--order-effect needs."""
import argparse
import math
import sys

import dask.dataframe as dd
from dask.distributed import Client, LocalCluster

FIRST, SECOND, DRAW = ["a", "1"], ["b", "0"], ["draw", "tie", "0.5"]


def reduce(log, sep, ordered):
    df = dd.read_csv(log, sep=sep, dtype=str, blocksize="16MB")
    cols = list(df.columns)
    df = df.rename(columns={cols[0]: "a", cols[1]: "b", cols[2]: "result"})
    count = df[cols[3]].astype("float64") if len(cols) > 3 else 1.0
    a, b = df.a.str.strip(), df.b.str.strip()
    r = df.result.str.strip().str.lower()
    first = r.isin(FIRST).astype("float64") * count
    second = r.isin(SECOND).astype("float64") * count
    draw = r.isin(DRAW).astype("float64") * count
    if not ordered:
        # One key per unordered pair: the smaller name first, the wins turned round.
        swap = a > b
        a, b = a.where(~swap, b), b.where(~swap, a)
        first, second = first.where(~swap, second), second.where(~swap, first)
    frame = dd.concat([a.rename("a"), b.rename("b"), first.rename("wins_a"),
                       second.rename("wins_b"), draw.rename("draws")], axis=1)
    return frame.groupby(["a", "b"]).sum().compute()


def cell_number(text):
    """A ratio or margin cell: a number or a fraction p/q."""
    top, _, bottom = text.strip().partition("/")
    return float(top) / float(bottom) if bottom else float(top)


def reduce_list(log, sep, margins):
    df = dd.read_csv(log, sep=sep, dtype=str, blocksize="16MB")
    cols = list(df.columns)
    a, b = df[cols[0]].str.strip(), df[cols[1]].str.strip()
    value = df[cols[2]].map(cell_number, meta=(cols[2], "float64"))
    y = value if margins else value.map(math.log, meta=(cols[2], "float64"))
    w = df[cols[3]].astype("float64").fillna(1.0) if len(cols) > 3 else y * 0.0 + 1.0
    # One key per unordered pair: the smaller name first, its values turned round.
    swap = a > b
    a, b = a.where(~swap, b), b.where(~swap, a)
    y = y.where(~swap, -y)
    frame = dd.concat([a.rename("a"), b.rename("b"), (w * 0.0 + 1.0).rename("count"),
                       w.rename("weight"), (w * y).rename("sum"), (w * y * y).rename("squares")],
                      axis=1)
    return frame.groupby(["a", "b"]).sum().compute()


def main():
    p = argparse.ArgumentParser()
    p.add_argument("log")
    p.add_argument("--scheduler")
    p.add_argument("--ordered", action="store_true")
    p.add_argument("--sep", default=";")
    kind = p.add_mutually_exclusive_group()
    kind.add_argument("--ratios", action="store_true")
    kind.add_argument("--margins", action="store_true")
    args = p.parse_args()
    if args.scheduler:
        client = Client(args.scheduler)
    else:
        client = Client(LocalCluster(n_workers=2, threads_per_worker=1, processes=True,
                                     dashboard_address=None))
    listed = args.ratios or args.margins
    with client:
        if listed:
            table = reduce_list(args.log, args.sep, args.margins)
        else:
            table = reduce(args.log, args.sep, args.ordered)
    out = sys.stdout
    if listed:
        out.write("a;b;count;weight;sum;squares\n")
        for (a, b), row in table.sort_index().iterrows():
            out.write(f"{a};{b};{row['count']:.17g};{row.weight:.17g};{row['sum']:.17g};"
                      f"{row.squares:.17g}\n")
        return
    out.write("a;b;wins_a;wins_b;draws\n")
    for (a, b), row in table.sort_index().iterrows():
        out.write(f"{a};{b};{row.wins_a:.17g};{row.wins_b:.17g};{row.draws:.17g}\n")


if __name__ == "__main__":
    main()

#!/usr/bin/python3
"""Reduces an outcome log "A;B;result[;count]" to one line per pair
"a;b;wins of a;wins of b;draws" with Dask, for pairwise --outcomes: the same
code runs on a laptop's LocalCluster or on a cluster's scheduler.
Usage: dask_reduce.py LOG [--scheduler ADDRESS] [--ordered] [--sep C] > REDUCED
LOG is a CSV path or glob with a header line (local or on storage Dask
reads: s3://..., hdfs://...). Without --scheduler a LocalCluster of two
workers runs it. --ordered keeps (A, B) apart from (B, A), as
--order-effect needs."""
import argparse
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


def main():
    p = argparse.ArgumentParser()
    p.add_argument("log")
    p.add_argument("--scheduler")
    p.add_argument("--ordered", action="store_true")
    p.add_argument("--sep", default=";")
    args = p.parse_args()
    if args.scheduler:
        client = Client(args.scheduler)
    else:
        client = Client(LocalCluster(n_workers=2, threads_per_worker=1, processes=True,
                                     dashboard_address=None))
    with client:
        table = reduce(args.log, args.sep, args.ordered)
    out = sys.stdout
    out.write("a;b;wins_a;wins_b;draws\n")
    for (a, b), row in table.sort_index().iterrows():
        out.write(f"{a};{b};{row.wins_a:.17g};{row.wins_b:.17g};{row.draws:.17g}\n")


if __name__ == "__main__":
    main()

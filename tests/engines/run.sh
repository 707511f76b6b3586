#!/usr/bin/env bash
# The engine recipes end to end: run.sh BINARY SOURCE_DIR WORK_DIR. A log of
# outcomes is generated (CSV, and Parquet written by DuckDB), reduced to one
# line per pair by Dask on a LocalCluster (engines/dask_reduce.py) and by
# DuckDB SQL (engines/duckdb_reduce.mjs, with @duckdb/node-api installed by
# npm into WORK_DIR), and the tool's fit of every reduced table must equal
# its fit of the full log: the same alternatives, groups and ranks, every
# number to 1e-9 relative (the pairs come in another order, so the sums of
# the fit round in another order). Exits 77 (CTest's skip) when neither
# engine can be had.
set -u
bin=$(readlink -f "$1") src=$(readlink -f "$2") work=$3
mkdir -p "$work"
work=$(readlink -f "$work")
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
/usr/bin/python3 "$src/bench/gen_outcomes.py" "$tmp/log.csv" 150 20000 7 || exit 1
"$bin" -f "$tmp/log.csv" --outcomes --format csv >"$tmp/full.csv" || exit 1
"$bin" -f "$tmp/log.csv" --outcomes --order-effect --format csv >"$tmp/full_ordered.csv" || exit 1
# A weighted ratio list of 20,000 comparisons among 150 alternatives, most
# pairs several times and either way round, reduced to its pairs for
# --pairs --reduced: the same potentials, weights and angle as the full list.
/usr/bin/python3 "$src/bench/gen_pairs.py" "$tmp/plain_list.csv" 150 20000 7 || exit 1
awk 'NR == 1 { print $0 ";weight"; next } { print $0 ";" 1 + (NR % 4) / 2 }' \
  "$tmp/plain_list.csv" >"$tmp/list.csv"
"$bin" -f "$tmp/list.csv" -m PM --pairs --format json >"$tmp/full_list.json" || exit 1
ran=0 fail=0
same_list() {  # same_list REDUCED LABEL: the tool's report of the reduced list against the full one
  if "$bin" -f "$1" -m PM --pairs --reduced --format json >"$1.json" &&
    /usr/bin/python3 "$src/tests/engines/same_list.py" "$tmp/full_list.json" "$1.json"; then
    echo "ok: $2"
  else
    echo "FAIL: $2"
    fail=1
  fi
}
same() {  # same EXPECTED ACTUAL LABEL
  if /usr/bin/python3 "$src/tests/engines/same_fit.py" "$1" "$2"; then
    echo "ok: $3"
  else
    echo "FAIL: $3"
    fail=1
  fi
}
fit() { "$bin" -f "$1" --outcomes "${@:2}" --format csv; }

if /usr/bin/python3 -c 'import dask.dataframe, dask.distributed' 2>/dev/null; then
  ran=1
  /usr/bin/python3 "$src/engines/dask_reduce.py" "$tmp/log.csv" >"$tmp/dask.csv" 2>"$tmp/dask.err" &&
    fit "$tmp/dask.csv" >"$tmp/dask_fit.csv" &&
    same "$tmp/full.csv" "$tmp/dask_fit.csv" "Dask, CSV" || { cat "$tmp/dask.err"; fail=1; }
  /usr/bin/python3 "$src/engines/dask_reduce.py" "$tmp/log.csv" --ordered >"$tmp/dask_o.csv" 2>>"$tmp/dask.err" &&
    fit "$tmp/dask_o.csv" --order-effect >"$tmp/dask_o_fit.csv" &&
    same "$tmp/full_ordered.csv" "$tmp/dask_o_fit.csv" "Dask, CSV, ordered pairs" || fail=1
  /usr/bin/python3 "$src/engines/dask_reduce.py" "$tmp/list.csv" --ratios >"$tmp/dask_list.csv" 2>>"$tmp/dask.err" &&
    same_list "$tmp/dask_list.csv" "Dask, ratio list" || { cat "$tmp/dask.err"; fail=1; }
else
  echo "no Dask (Debian: python3-dask python3-distributed)"
fi

node_dir="$work/node"
if command -v node >/dev/null && command -v npm >/dev/null &&
  { [ -d "$node_dir/node_modules/@duckdb/node-api" ] ||
    npm install --silent --no-audit --no-fund --prefix "$node_dir" @duckdb/node-api >/dev/null 2>&1; }; then
  ran=1
  cp "$src/engines/duckdb_reduce.mjs" "$node_dir/"
  duck() { node "$node_dir/duckdb_reduce.mjs" "$@"; }
  cat >"$node_dir/to_parquet.mjs" <<'JS'
import { DuckDBInstance } from "@duckdb/node-api";
const [from, to] = process.argv.slice(2);
const c = await (await DuckDBInstance.create(":memory:")).connect();
await c.run(`COPY (SELECT first AS a, second AS b, result, 1 AS count
                     FROM read_csv('${from}', delim = ';', header = true, all_varchar = true))
             TO '${to}' (FORMAT parquet)`);
JS
  node "$node_dir/to_parquet.mjs" "$tmp/log.csv" "$tmp/log.parquet" || fail=1
  cat >"$node_dir/list_to_parquet.mjs" <<'JS'
import { DuckDBInstance } from "@duckdb/node-api";
const [from, to] = process.argv.slice(2);
const c = await (await DuckDBInstance.create(":memory:")).connect();
await c.run(`COPY (SELECT first AS a, second AS b, CAST(ratio AS DOUBLE) AS value,
                          CAST(weight AS DOUBLE) AS weight
                     FROM read_csv('${from}', delim = ';', header = true, all_varchar = true))
             TO '${to}' (FORMAT parquet)`);
JS
  node "$node_dir/list_to_parquet.mjs" "$tmp/list.csv" "$tmp/list.parquet" || fail=1
  duck "$tmp/list.csv" --ratios >"$tmp/duck_list.csv" && same_list "$tmp/duck_list.csv" "DuckDB, ratio list, CSV" || fail=1
  duck "$tmp/list.parquet" --ratios >"$tmp/duckp_list.csv" &&
    same_list "$tmp/duckp_list.csv" "DuckDB, ratio list, Parquet" || fail=1
  duck "$tmp/log.csv" >"$tmp/duck.csv" && fit "$tmp/duck.csv" >"$tmp/duck_fit.csv" &&
    same "$tmp/full.csv" "$tmp/duck_fit.csv" "DuckDB, CSV" || fail=1
  duck "$tmp/log.parquet" >"$tmp/duckp.csv" && fit "$tmp/duckp.csv" >"$tmp/duckp_fit.csv" &&
    same "$tmp/full.csv" "$tmp/duckp_fit.csv" "DuckDB, Parquet" || fail=1
  duck "$tmp/log.parquet" --ordered >"$tmp/duckpo.csv" &&
    fit "$tmp/duckpo.csv" --order-effect >"$tmp/duckpo_fit.csv" &&
    same "$tmp/full_ordered.csv" "$tmp/duckpo_fit.csv" "DuckDB, Parquet, ordered pairs" || fail=1
else
  echo "no DuckDB (npm @duckdb/node-api could not be installed)"
fi
[ "$ran" = 1 ] || exit 77
exit $fail

// Reduces an outcome log "A;B;result[;count]" (CSV with a header, or
// Parquet with the columns a, b, result[, count]) to one line per pair
// "a;b;wins of a;wins of b;draws" in DuckDB, for pairwise --outcomes.
// Usage: node duckdb_reduce.mjs LOG [--ordered] > REDUCED
// LOG may be a glob or a remote path DuckDB reads (s3://bucket/log/*.parquet
// with its httpfs extension). --ordered keeps (A, B) apart from (B, A), as
// --order-effect needs.
// With --ratios (--margins) it reduces a comparison list "A;B;ratio[;weight]"
// ("A;B;margin[;weight]"; Parquet: the columns a, b, value, weight) to one
// line per unordered pair "a;b;count;weight;sum;squares", the sums of w ln r
// (or w margin) and of their squares, a over b, for pairwise --pairs
// --reduced.
import { DuckDBInstance } from "@duckdb/node-api";

const args = process.argv.slice(2);
const ordered = args.includes("--ordered");
const margins = args.includes("--margins");
const listed = margins || args.includes("--ratios");
const log = args.find((a) => !a.startsWith("--"));
const quoted = "'" + log.replaceAll("'", "''") + "'";
const source = /\.parquet$/i.test(log)
  ? `SELECT a, b, result, ${"count"} FROM read_parquet(${quoted})`
  : `SELECT column0 AS a, column1 AS b, column2 AS result, column3 AS count
       FROM read_csv(${quoted}, delim = ';', header = true, all_varchar = true,
                     null_padding = true, names = ['column0', 'column1', 'column2', 'column3'])`;
const sql = `
  WITH log AS (${source}),
  o AS (
    SELECT trim(a) AS a, trim(b) AS b, lower(trim(CAST(result AS VARCHAR))) AS r,
           coalesce(TRY_CAST(count AS DOUBLE), 1.0) AS w
      FROM log),
  k AS (
    SELECT ${ordered ? "a, b" : "least(a, b) AS a, greatest(a, b) AS b"},
           CASE WHEN r IN ('a', '1') THEN w ELSE 0 END AS first,
           CASE WHEN r IN ('b', '0') THEN w ELSE 0 END AS second,
           CASE WHEN r IN ('draw', 'tie', '0.5') THEN w ELSE 0 END AS draw,
           ${ordered ? "false" : "a > b"} AS swapped
      FROM o)
  SELECT a, b,
         sum(CASE WHEN swapped THEN second ELSE first END) AS wins_a,
         sum(CASE WHEN swapped THEN first ELSE second END) AS wins_b,
         sum(draw) AS draws
    FROM k GROUP BY a, b ORDER BY a, b`;

// A ratio or margin cell: a number or a fraction p/q.
const value = `CASE WHEN contains(v, '/')
    THEN CAST(split_part(v, '/', 1) AS DOUBLE) / CAST(split_part(v, '/', 2) AS DOUBLE)
    ELSE CAST(v AS DOUBLE) END`;
const listSource = /\.parquet$/i.test(log)
  ? `SELECT a, b, CAST(value AS VARCHAR) AS v, weight FROM read_parquet(${quoted})`
  : `SELECT column0 AS a, column1 AS b, column2 AS v, column3 AS weight
       FROM read_csv(${quoted}, delim = ';', header = true, all_varchar = true,
                     null_padding = true, names = ['column0', 'column1', 'column2', 'column3'])`;
const listSql = `
  WITH log AS (${listSource}),
  o AS (
    SELECT trim(a) AS a, trim(b) AS b, ${margins ? value : `ln(${value})`} AS y,
           coalesce(TRY_CAST(weight AS DOUBLE), 1.0) AS w
      FROM (SELECT a, b, trim(v) AS v, weight FROM log)),
  k AS (
    SELECT least(a, b) AS a, greatest(a, b) AS b, w,
           CASE WHEN a > b THEN -y ELSE y END AS y
      FROM o)
  SELECT a, b, count(*) AS count, sum(w) AS weight, sum(w * y) AS sum, sum(w * y * y) AS squares
    FROM k GROUP BY a, b ORDER BY a, b`;

const instance = await DuckDBInstance.create(":memory:");
const connection = await instance.connect();
const reader = await connection.runAndReadAll(listed ? listSql : sql);
const lines = [listed ? "a;b;count;weight;sum;squares" : "a;b;wins_a;wins_b;draws"];
for (const row of reader.getRows()) lines.push(row.join(";"));
process.stdout.write(lines.join("\n") + "\n");

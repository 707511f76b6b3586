// Reduces an outcome log "A;B;result[;count]" (CSV with a header, or
// Parquet with the columns a, b, result[, count]) to one line per pair
// "a;b;wins of a;wins of b;draws" in DuckDB, for pairwise --outcomes.
// Usage: node duckdb_reduce.mjs LOG [--ordered] > REDUCED
// LOG may be a glob or a remote path DuckDB reads (s3://bucket/log/*.parquet
// with its httpfs extension). --ordered keeps (A, B) apart from (B, A), as
// --order-effect needs.
import { DuckDBInstance } from "@duckdb/node-api";

const args = process.argv.slice(2);
const ordered = args.includes("--ordered");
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

const instance = await DuckDBInstance.create(":memory:");
const connection = await instance.connect();
const reader = await connection.runAndReadAll(sql);
const lines = ["a;b;wins_a;wins_b;draws"];
for (const [a, b, wa, wb, d] of reader.getRows()) lines.push(`${a};${b};${wa};${wb};${d}`);
process.stdout.write(lines.join("\n") + "\n");

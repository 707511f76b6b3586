#!/usr/bin/env bash
# Lists the source files of the tool that one run enters (at least one line
# executed), grouped by folder: builds build-coverage/ with gcc's --coverage,
# runs the tool there with the given arguments from the current folder, and
# reads the counts back with gcov.
# Usage: scripts/trace_files.sh ARGUMENTS...   e.g.
#   scripts/trace_files.sh -f examples/season.csv -m PM --pairs --format json
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build-coverage"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS=--coverage \
      -DPAIRWISE_TESTS=OFF >/dev/null
cmake --build "$build" -j"${JOBS:-2}" --target pairwise >/dev/null
find "$build" -name '*.gcda' -delete
"$build/pairwise" "$@" >/dev/null 2>&1 || true
cd "$build"
find . -name '*.gcda' | while read -r data; do
  gcov -n -o "$(dirname "$data")" "$data" 2>/dev/null
done | awk -v root="$root/" '
  /^File / { file = substr($2, 2, length($2) - 2); next }
  /^Lines executed:/ {
    split($2, p, ":"); pct = p[2] + 0
    if (index(file, root) == 1 && pct > 0) print substr(file, length(root) + 1)
  }' | sort -u | awk -F/ '
  { n = NF > 1 ? $1 "/" : "."; files[n] = files[n] " " $NF; count[n]++; total++ }
  END {
    folders = 0
    for (d in count) folders++
    printf "%d files in %d folders\n", total, folders
    for (d in count) printf "  %-14s %2d:%s\n", d, count[d], files[d]
  }' | sort

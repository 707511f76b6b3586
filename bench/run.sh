#!/usr/bin/env bash
# Benchmarks every method on generated inputs against a NumPy script doing
# the same computation, and prints a Markdown table (wall time and peak
# memory; growth = time over the previous size's; NumPy/pairwise = how many
# times longer the NumPy script takes).
# Usage: bench/run.sh   (inputs are generated into bench/data/, not committed)
set -eu
cd "$(dirname "$0")/.."
bash scripts/setup.sh python3 python3-numpy time libbenchmark-dev >/dev/null
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j2 --target pairwise >/dev/null
/usr/bin/python3 bench/gen.py bench/data
/usr/bin/python3 bench/gen_hierarchy.py bench/data
bin=$PWD/build/pairwise
tmp=$(mktemp)
trap 'rm -f "$tmp"' EXIT

# measure CMD... -> "seconds megabytes": wall time from the clock around
# the run, peak resident memory from /usr/bin/time -v.
measure() {
  local start end
  start=$(date +%s%N)
  /usr/bin/time -v "$@" >/dev/null 2>"$tmp" || true
  end=$(date +%s%N)
  awk -v ns=$((end - start)) -F': ' '/Maximum resident set size/ {kb = $2}
      END {printf "%.3f %.1f\n", ns / 1e9, kb / 1024}' "$tmp"
}

echo "| input | method | pairwise s | pairwise MiB | growth | NumPy s | NumPy MiB | NumPy/pairwise |"
echo "|---|---|---|---|---|---|---|---|"
declare -A last
row() {  # input-label method path
  read -r ours mem < <(measure "$bin" -f "$3" -m "$2")
  read -r theirs tmem < <(measure /usr/bin/python3 bench/numpy_ref.py "$2" "$3")
  growth="-"
  key="${1%% *}:$2"
  [ -n "${last[$key]:-}" ] && growth=$(awk -v a="$ours" -v b="${last[$key]}" 'BEGIN {printf "x%.1f", (b > 0 ? a / b : 0)}')
  last[$key]=$ours
  ratio=$(awk -v a="$theirs" -v b="$ours" 'BEGIN {printf "%.1f", (b > 0 ? a / b : 0)}')
  echo "| $1 | $2 | $ours | $mem | $growth | $theirs | $tmem | $ratio |"
}
for n in 10 100 300 1000; do
  for m in EVM GMM PM; do row "complete $n" $m bench/data/complete$n.csv; done
done
row "incomplete 1000 (5%)" PM bench/data/incomplete1000.csv
for g in 1000 10000; do
  for m in gGMM gPM; do row "group $g x 9" $m bench/data/group$g; done
done
# Decision hierarchies: 1,000 criteria of 10 alternatives each, under one
# 1000x1000 goal matrix (flat) or under 10 criteria of 100 sub-criteria (deep).
hrow() {  # input-label method goal-file
  read -r ours mem < <(measure "$bin" -f "$3" -m "$2" --hierarchy)
  read -r theirs tmem < <(measure /usr/bin/python3 bench/numpy_hierarchy.py "$2" "$3")
  ratio=$(awk -v a="$theirs" -v b="$ours" 'BEGIN {printf "%.1f", (b > 0 ? a / b : 0)}')
  echo "| $1 | $2 --hierarchy | $ours | $mem | - | $theirs | $tmem | $ratio |"
}
for k in flat deep; do
  for m in EVM GMM PM; do hrow "hierarchy 1000 x 10 ($k)" $m bench/data/hierarchy_$k/goal.csv; done
done

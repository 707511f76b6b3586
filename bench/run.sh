#!/usr/bin/env bash
# Benchmarks every method on generated inputs against a NumPy script doing
# the same computation, and prints two Markdown tables: every case (wall time
# and peak memory; growth = time over the previous size's; NumPy/pairwise =
# how many times longer the NumPy script takes), then the potential methods
# side by side with the geometric-mean methods on the same inputs.
# Every time is the best of BENCH_RUNS runs (default 5), every peak the
# largest, so that a machine busy with other work disturbs the figures less.
# Usage: bench/run.sh   (inputs are generated into bench/data/, not committed)
set -eu
cd "$(dirname "$0")/.."
bash scripts/setup.sh python3 python3-numpy time libbenchmark-dev >/dev/null
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j2 --target pairwise >/dev/null
/usr/bin/python3 bench/gen.py bench/data
bin=$PWD/build/pairwise
runs=${BENCH_RUNS:-5}
tmp=$(mktemp)
trap 'rm -f "$tmp"' EXIT

# measure CMD... -> "seconds megabytes": wall time from the clock around
# each run, peak resident memory from /usr/bin/time -v.
measure() {
  local start end best="" peak=0 i t m
  for ((i = 0; i < runs; i++)); do
    start=$(date +%s%N)
    /usr/bin/time -v "$@" >/dev/null 2>"$tmp" || true
    end=$(date +%s%N)
    read -r t m < <(awk -v ns=$((end - start)) -F': ' '/Maximum resident set size/ {kb = $2}
        END {printf "%.3f %.1f\n", ns / 1e9, kb / 1024}' "$tmp")
    best=$(awk -v a="$t" -v b="$best" 'BEGIN {print (b == "" || a < b) ? a : b}')
    peak=$(awk -v a="$m" -v b="$peak" 'BEGIN {print (a > b) ? a : b}')
  done
  echo "$best $peak"
}

ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.2f", (b > 0 ? a / b : 0)}'; }

echo "| input | method | pairwise s | pairwise MiB | growth | NumPy s | NumPy MiB | NumPy/pairwise |"
echo "|---|---|---|---|---|---|---|---|"
declare -A last
behind=0
row() {  # input-label method path
  read -r ours ourmem < <(measure "$bin" -f "$3" -m "$2")
  read -r theirs tmem < <(measure /usr/bin/python3 bench/numpy_ref.py "$2" "$3")
  growth="-"
  key="${1%% *}:$2"
  [ -n "${last[$key]:-}" ] && growth=$(awk -v a="$ours" -v b="${last[$key]}" 'BEGIN {printf "x%.1f", (b > 0 ? a / b : 0)}')
  last[$key]=$ours
  r=$(awk -v a="$theirs" -v b="$ours" 'BEGIN {printf "%.1f", (b > 0 ? a / b : 0)}')
  awk -v a="$theirs" -v b="$ours" 'BEGIN {exit !(a <= b)}' && behind=$((behind + 1))
  echo "| $1 | $2 | $ours | $ourmem | $growth | $theirs | $tmem | $r |"
}
for n in 10 100 300 1000; do
  for m in EVM GMM PM; do row "complete $n" $m bench/data/complete$n.csv; done
done
row "incomplete 1000 (5%)" PM bench/data/incomplete1000.csv
for g in 1000 10000; do
  for m in gGMM gPM; do row "group $g x 9" $m bench/data/group$g; done
done

# The potential methods against the geometric-mean methods on the same
# input: time and peak memory, each as a multiple of the latter. The two are
# run alternately, so that both meet the same load on a busy machine.
echo
echo "| input | potential | s | MiB | geometric mean | s | MiB | time ratio | memory ratio |"
echo "|---|---|---|---|---|---|---|---|---|"
side() {  # input-label path potential-method mean-method
  local pt="" pm=0 gt="" gm=0 i t m
  for ((i = 0; i < runs; i++)); do
    read -r t m < <(runs=1 measure "$bin" -f "$2" -m "$3")
    pt=$(awk -v a="$t" -v b="$pt" 'BEGIN {print (b == "" || a < b) ? a : b}')
    pm=$(awk -v a="$m" -v b="$pm" 'BEGIN {print (a > b) ? a : b}')
    read -r t m < <(runs=1 measure "$bin" -f "$2" -m "$4")
    gt=$(awk -v a="$t" -v b="$gt" 'BEGIN {print (b == "" || a < b) ? a : b}')
    gm=$(awk -v a="$m" -v b="$gm" 'BEGIN {print (a > b) ? a : b}')
  done
  echo "| $1 | $3 | $pt | $pm | $4 | $gt | $gm | $(ratio "$pt" "$gt") | $(ratio "$pm" "$gm") |"
}
side "complete 1000" bench/data/complete1000.csv PM GMM
side "group 10000 x 9" bench/data/group10000 gPM gGMM
echo
echo "cases not ahead of the NumPy script: $behind"

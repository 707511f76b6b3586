#!/usr/bin/env bash
# Benchmarks every method on generated inputs against a NumPy script doing
# the same computation, and prints Markdown tables (wall time and peak
# memory; growth = time over the previous size's; NumPy/pairwise = how many
# times longer the NumPy script takes): every method and size, the decision
# hierarchies, then EVM beside GMM and NumPy on the same files, the tests (-t)
# on a mildly inconsistent 300x300 matrix against the same runs without them,
# comparison lists (--pairs) beside a SciPy script, the sparse Laplace solve
# against the dense one, the potential methods
# side by side with the geometric-mean methods on the same inputs, and the
# JSON document beside the text report, and EVM and GMM on an incomplete
# matrix, and the random index simulated at n = 20 beside NumPy.
# Every time is the best of BENCH_RUNS runs (default 5), every peak the
# largest, so that a machine busy with other work disturbs the figures less;
# the comparison lists, the EVM table and the -t table run once.
# Usage: bench/run.sh   (inputs are generated into bench/data/, not committed)
set -eu
cd "$(dirname "$0")/.."
bash scripts/setup.sh python3 python3-numpy python3-scipy time libbenchmark-dev >/dev/null
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j2 --target pairwise >/dev/null
/usr/bin/python3 bench/gen.py bench/data
/usr/bin/python3 bench/gen_hierarchy.py bench/data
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

# measure_counted CMD... -> "seconds megabytes bytes cpu-seconds": as
# measure, with the bytes written on standard output counted instead of kept,
# and the user plus system time of the run.
measure_counted() {
  local start end bytes
  start=$(date +%s%N)
  bytes=$( { /usr/bin/time -v "$@" 2>"$tmp" || true; } | wc -c)
  end=$(date +%s%N)
  awk -v ns=$((end - start)) -v bytes="$bytes" -F': ' '/Maximum resident set size/ {kb = $2}
      /User time|System time/ {cpu += $2}
      END {printf "%.3f %.1f %s %.2f\n", ns / 1e9, kb / 1024, bytes, cpu}' "$tmp"
}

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
# Decision hierarchies: 1,000 criteria of 10 alternatives each, under one
# 1000x1000 goal matrix (flat) or under 10 criteria of 100 sub-criteria (deep).
hrow() {  # input-label method goal-file
  read -r ours mem < <(measure "$bin" -f "$3" -m "$2" --hierarchy)
  read -r theirs tmem < <(measure /usr/bin/python3 bench/numpy_hierarchy.py "$2" "$3")
  ratio=$(awk -v a="$theirs" -v b="$ours" 'BEGIN {printf "%.1f", (b > 0 ? a / b : 0)}')
  awk -v a="$theirs" -v b="$ours" 'BEGIN {exit !(a <= b)}' && behind=$((behind + 1))
  echo "| $1 | $2 --hierarchy | $ours | $mem | - | $theirs | $tmem | $ratio |"
}
for k in flat deep; do
  for m in EVM GMM PM; do hrow "hierarchy 1000 x 10 ($k)" $m bench/data/hierarchy_$k/goal.csv; done
done
# A hierarchy of 100 criteria that rate 10,000 alternatives on five levels
# (target: within 1 s), beside bench/numpy_measured.py on the same files.
/usr/bin/python3 bench/gen_ratings.py bench/data
for m in EVM GMM; do
  read -r ours mem < <(measure "$bin" -f bench/data/hierarchy_ratings/goal.csv -m $m --hierarchy)
  read -r theirs tmem < <(measure /usr/bin/python3 bench/numpy_measured.py $m distributive \
    bench/data/hierarchy_ratings/goal.csv)
  ratio=$(awk -v a="$theirs" -v b="$ours" 'BEGIN {printf "%.1f", (b > 0 ? a / b : 0)}')
  awk -v a="$theirs" -v b="$ours" 'BEGIN {exit !(a <= b)}' && behind=$((behind + 1))
  echo "| ratings 100 x 10,000 | $m --hierarchy | $ours | $mem | - | $theirs | $tmem | $ratio |"
done

echo
echo "EVM beside GMM and the NumPy eigen-decomposition on the same complete matrices"
echo "(targets: EVM/GMM at most 1.5 at 1000, NumPy/EVM above 1 at every size)"
echo
echo "| n | EVM s | GMM s | EVM/GMM | EVM CPU s | GMM CPU s | CPU EVM/GMM | NumPy EVM s | NumPy/EVM |"
echo "|---|---|---|---|---|---|---|---|---|"
for n in 10 100 300 1000; do
  f=bench/data/complete$n.csv
  read -r evm _ _ evmcpu < <(measure_counted "$bin" -f "$f" -m EVM)
  read -r gmm _ _ gmmcpu < <(measure_counted "$bin" -f "$f" -m GMM)
  read -r np _ < <(runs=1 measure /usr/bin/python3 bench/numpy_ref.py EVM "$f")
  awk -v n="$n" -v e="$evm" -v g="$gmm" -v ec="$evmcpu" -v gc="$gmmcpu" -v p="$np" \
    'BEGIN {printf "| %s | %s | %s | %.2f | %s | %s | %.2f | %s | %.1f |\n", n, e, g, (g > 0 ? e / g : 0), ec, gc, (gc > 0 ? ec / gc : 0), p, (e > 0 ? p / e : 0)}'
done
echo
echo "The tests on a mildly inconsistent 300x300 matrix (entries within 25% of"
echo "consistent ratios); output of -t counted, not kept"
echo "(target: -t peak memory at most 3 times the run without -t)"
echo
echo "| method | s | MiB | -t s | -t CPU s | -t MiB | -t output MB | MB per CPU s | memory -t/plain |"
echo "|---|---|---|---|---|---|---|---|---|"
for m in GMM EVM PM; do
  f=bench/data/mild300.csv
  read -r plain pmem < <(runs=1 measure "$bin" -f "$f" -m "$m")
  read -r tested tmem bytes cpu < <(measure_counted "$bin" -f "$f" -m "$m" -t)
  awk -v m="$m" -v s="$plain" -v sm="$pmem" -v t="$tested" -v c="$cpu" -v tm="$tmem" -v b="$bytes" \
    'BEGIN {printf "| %s | %s | %s | %s | %s | %s | %.0f | %.0f | %.2f |\n", m, s, sm, t, c, tm, b / 1e6, (c > 0 ? b / 1e6 / c : 0), (sm > 0 ? tm / sm : 0)}'
done

echo
echo "The potential method on comparison lists (--pairs) beside the SciPy script"
echo "(sparse Laplacian, Jacobi-preconditioned CG) on the same file; max |diff|"
echo "is the largest difference between the two solutions' potentials, relative"
echo "to the largest potential (targets: 100,000 / 1,000,000 in at most 10 s and"
echo "2 GB, ahead of SciPy, potentials equal to 1e-8; 10,000 / 100,000 with -t"
echo "within a minute)"
echo
cmake -S . -B build -DPAIRWISE_BENCH=ON >/dev/null
cmake --build build -j2 --target pairs_potentials >/dev/null
echo "| alternatives | comparisons | args | pairwise s | pairwise MiB | SciPy s | SciPy MiB | SciPy/pairwise | max rel diff |"
echo "|---|---|---|---|---|---|---|---|---|"
for size in "100000 1000000" "10000 100000 -t" "1000000 10000000" "100000 1000000 weighted"; do
  set -- $size
  f=bench/data/pairs$1_$2.csv
  [ -f "$f" ] || /usr/bin/python3 bench/gen_pairs.py "$f" "$1" "$2"
  label=${3:--}
  if [ "${3:-}" = weighted ]; then
    [ -f "${f%.csv}_w.csv" ] || /usr/bin/python3 bench/gen_weighted.py "$f" "${f%.csv}_w.csv"
    f=${f%.csv}_w.csv
    set -- "$1" "$2"
  fi
  read -r ours mem < <(runs=1 measure "$bin" -f "$f" -m PM --pairs ${3:-})
  read -r theirs tmem < <(runs=1 measure /usr/bin/python3 bench/scipy_pairs.py "$f" "$f.scipy")
  build/bench/pairs_potentials "$f" "$f.ours"
  diff=$(awk 'NR == FNR {p[$1] = $2; next}
              {d = $2 - p[$1]; if (d < 0) d = -d; if (d > m) m = d;
               a = $2 < 0 ? -$2 : $2; if (a > s) s = a}
              END {printf "%.2e", (s > 0 ? m / s : m)}' "$f.scipy" "$f.ours")
  ratio=$(awk -v a="$theirs" -v b="$ours" 'BEGIN {printf "%.1f", (b > 0 ? a / b : 0)}')
  awk -v a="$theirs" -v b="$ours" 'BEGIN {exit !(a <= b)}' && behind=$((behind + 1))
  echo "| $1 | $2 | $label | $ours | $mem | $theirs | $tmem | $ratio | $diff |"
done

echo
echo "Comparison lists of other shapes, gzip and the bootstrap, against the"
echo "100,000 / 1,000,000 random list (targets: each shape within the random"
echo "list's time; gzip at most 1.5x the plain file; 100 resamples within 60 s)"
echo
/usr/bin/python3 bench/gen_pairs_shapes.py bench/data
f=bench/data/pairs100000_1000000.csv
[ -f "$f.gz" ] || gzip -k -n "$f"
read -r base bmem < <(runs=1 measure "$bin" -f "$f" -m PM --pairs)
echo "| list | pairwise s | MiB | against the random list |"
echo "|---|---|---|---|"
echo "| random 100,000 / 1,000,000 | $base | $bmem | 1.00 |"
for shape in unlinked50000 chain100000 hub100000; do
  read -r t m < <(runs=1 measure "$bin" -f "bench/data/pairs_$shape.csv" -m PM --pairs)
  echo "| $shape | $t | $m | $(ratio "$t" "$base") |"
done
read -r t m < <(runs=1 measure "$bin" -f "$f.gz" -m PM --pairs)
echo "| random, gzip | $t | $m | $(ratio "$t" "$base") |"
read -r t m < <(runs=1 measure "$bin" -f "$f" -m PM --pairs --bootstrap 100)
echo "| random, --bootstrap 100 | $t | $m | $(ratio "$t" "$base") |"

echo
echo "The sparse Laplace solve forced on components the dense one solves, on"
echo "random comparison graphs (target: potentials agree to 1e-10 up to 2,000"
echo "alternatives)"
echo
cmake --build build -j2 --target sparse_agreement >/dev/null
build/bench/sparse_agreement || true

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

# The JSON document against the text report of the same run (targets: JSON
# costs no more than text on the matrix; on the comparison list, best of
# three runs each, within 1.2 times the text's time).
echo
echo "The JSON document beside the text report of the same run (targets: json/text"
echo "time at most 1 on complete 1000, within 1.2x on the 100,000 / 1,000,000 list)"
echo
echo "| input | text s | text MiB | json s | json MiB | json/text time |"
echo "|---|---|---|---|---|---|"
read -r tt tm < <(measure "$bin" -f bench/data/complete1000.csv -m PM)
read -r jt jm < <(measure "$bin" -f bench/data/complete1000.csv -m PM --format json)
echo "| PM complete 1000 | $tt | $tm | $jt | $jm | $(ratio "$jt" "$tt") |"
f=bench/data/pairs100000_1000000.csv
[ -f "$f" ] || /usr/bin/python3 bench/gen_pairs.py "$f" 100000 1000000
read -r tt tm < <(runs=3 measure "$bin" -f "$f" -m PM --pairs)
read -r jt jm < <(runs=3 measure "$bin" -f "$f" -m PM --pairs --format json)
echo "| PM --pairs 100,000 / 1,000,000 | $tt | $tm | $jt | $jm | $(ratio "$jt" "$tt") |"

# The eigenvector method's optimal completion on an incomplete matrix.
echo
echo "EVM and GMM on an incomplete 100x100 matrix, half its pairs missing (target:"
echo "EVM with the eigenvector-optimal completion under 1 s)"
echo
echo "| input | method | s | MiB |"
echo "|---|---|---|---|"
f=bench/data/incomplete100_half.csv
[ -f "$f" ] || /usr/bin/python3 bench/gen_incomplete.py "$f" 100 0.5
for args in "EVM" "EVM --completion harker" "GMM"; do
  read -r t mem < <(measure "$bin" -f "$f" -m $args)
  echo "| incomplete 100 (50%) | $args | $t | $mem |"
done

# Decision support against the plain run of the same input, each the best of
# BENCH_RUNS runs (targets: --sensitivity on the flat hierarchy within 3x the
# plain run, --advise 3 on the complete 1000x1000 matrix within 2x,
# --sensitivity on a 100x100 matrix within 1 s).
echo
echo "Decision support beside the plain run of the same input (targets: hierarchy"
echo "1000 x 10 --sensitivity within 3x, complete 1000 --advise 3 within 2x, 100x100"
echo "--sensitivity within 1 s)"
echo
echo "| input | method | option | plain s | with option s | MiB | ratio | target met |"
echo "|---|---|---|---|---|---|---|---|"
decision() {  # input-label method path "plain arguments" "option" ratio-limit seconds-limit
  local plain with mem r met
  # shellcheck disable=SC2086  # the argument strings are word lists
  read -r plain _ < <(measure "$bin" -f "$3" -m "$2" $4)
  # shellcheck disable=SC2086
  read -r with mem < <(measure "$bin" -f "$3" -m "$2" $4 $5)
  r=$(ratio "$with" "$plain")
  met=$(awk -v r="$r" -v l="$6" -v s="$with" -v t="$7" \
    'BEGIN {print ((l == "-" || r <= l) && (t == "-" || s <= t)) ? "yes" : "no"}')
  echo "| $1 | $2 | $5 | $plain | $with | $mem | $r | $met |"
}
for m in EVM GMM PM; do
  decision "hierarchy 1000 x 10 (flat)" $m bench/data/hierarchy_flat/goal.csv --hierarchy \
    --sensitivity 3 -
done
for m in EVM GMM PM; do
  decision "complete 1000" $m bench/data/complete1000.csv "" "--advise 3" 2 -
done
for f in complete100 mild100; do
  for m in EVM GMM PM; do decision "$f" $m bench/data/$f.csv "" --sensitivity - 1; done
done

echo
echo "cases not ahead of the NumPy or SciPy script: $behind"

# Panels (targets: a survey of 10,000 respondents x 10 alternatives with
# --members, and a hierarchy of 100 panels of 100 respondents, each under 2 s).
/usr/bin/python3 bench/gen_panel.py bench/data
echo
echo "Panels (targets: each under 2 s)"
echo
echo "| input | args | pairwise s | pairwise MiB |"
echo "|---|---|---|---|"
for args in "-m GMM --survey --members" "-m EVM --survey --members --aggregate priorities" \
            "-m GMM --survey --format json"; do
  # shellcheck disable=SC2086
  read -r t m < <(measure "$bin" -f bench/data/survey10000x10.csv $args)
  echo "| survey 10,000 x 10 | $args | $t | $m |"
done
for method in GMM EVM; do
  read -r t m < <(measure "$bin" -f bench/data/panels100x100/goal.csv -m $method --hierarchy)
  echo "| hierarchy of 100 panels x 100 | -m $method --hierarchy | $t | $m |"
done

# HTML reports of large inputs (target: the page of a 1000 x 1000 matrix
# under 1 MB).
echo
echo "HTML reports (target: a 1000 x 1000 matrix's page under 1 MB)"
echo
echo "| input | method | pairwise s | page bytes | under 1 MB |"
echo "|---|---|---|---|---|"
for method in EVM GMM PM; do
  read -r t m < <(measure "$bin" -f bench/data/complete1000.csv -m $method --format html)
  bytes=$("$bin" -f bench/data/complete1000.csv -m $method --format html | wc -c)
  echo "| complete 1000 | $method | $t | $bytes | $([ "$bytes" -lt 1000000 ] && echo yes || echo no) |"
done
read -r t m < <(measure "$bin" -f bench/data/pairs100000_1000000.csv -m PM --pairs --format html)
bytes=$("$bin" -f bench/data/pairs100000_1000000.csv -m PM --pairs --format html | wc -c)
echo "| list 100,000 / 1,000,000 | PM --pairs | $t | $bytes | $([ "$bytes" -lt 1000000 ] && echo yes || echo no) |"

# The random index by simulation (target: --ri simulated at n = 20 with
# 100,000 matrices within 2 s on 2 cores), beside NumPy's eigvals on as many
# matrices of its own generator: the two means agree within a few standard
# errors.
echo
echo "Random index by simulation (target: n = 20, 100,000 matrices, within 2 s on 2 cores)"
echo
echo "| n | matrices | pairwise s | pairwise RI | NumPy s | NumPy RI |"
echo "|---|---|---|---|---|---|"
mkdir -p bench/data
awk 'BEGIN { n = 20; printf "ones20"; for (j = 1; j <= n; j++) printf ";a%d", j; print "";
             for (i = 1; i <= n; i++) { printf "a%d", i; for (j = 1; j <= n; j++) printf ";1"; print "" } }' \
  >bench/data/ones20.csv
read -r t m < <(measure taskset -c 0,1 "$bin" -f bench/data/ones20.csv -m EVM --ri simulated:100000)
ri=$("$bin" -f bench/data/ones20.csv -m EVM --ri simulated:100000 | awk '/random index/ {print $5, "se", $14}' | tr -d ')')
read -r nt nm < <(measure /usr/bin/python3 bench/numpy_random_index.py 20 100000)
nri=$(/usr/bin/python3 bench/numpy_random_index.py 20 100000 | awk '{print $3, "se", $6}' | tr -d ",")
echo "| 20 | 100,000 | $t | $ri | $nt | $nri |"
# EVM's thresholds at order 1000 and the bootstrap on every core (targets:
# --sensitivity on the complete 1000x1000 matrix within 20 s; --bootstrap
# 1000 on the 100,000 / 1,000,000 list within 1 GB; --bootstrap 200 on two
# cores at least 1.85x one, on four at least 3.4x one, each pinned with
# taskset).
echo
echo "EVM --sensitivity at order 1000 and the bootstrap on the threads asked for (targets:"
echo "sensitivity within 20 s; 1000 resamples within 1 GB; 2 threads 1.85x one, 4 threads 3.4x)"
echo
echo "| input | args | s | MiB | speed-up over one thread |"
echo "|---|---|---|---|---|"
read -r t m < <(runs=1 measure "$bin" -f bench/data/complete1000.csv -m EVM --sensitivity)
echo "| complete 1000 | -m EVM --sensitivity | $t | $m | |"
f=bench/data/pairs100000_1000000.csv
for threads in 2 0; do
  read -r t m < <(runs=1 measure "$bin" -f "$f" -m PM --pairs --bootstrap 1000 --threads "${threads/#0/$(nproc)}")
  echo "| list 100,000 / 1,000,000 | --bootstrap 1000 --threads ${threads/#0/$(nproc)} | $t | $m | |"
done
one=""
for threads in 1 2 4; do
  [ "$threads" -le "$(nproc)" ] || continue
  read -r t m < <(runs=1 measure taskset -c "0-$((threads - 1))" "$bin" -f "$f" -m PM --pairs \
    --bootstrap 200 --threads "$threads")
  [ -n "$one" ] || one=$t
  echo "| list 100,000 / 1,000,000 | --bootstrap 200 --threads $threads (taskset) | $t | $m | $(ratio "$one" "$t") |"
done

# A survey of 100,000 respondents beside the NumPy script doing the same
# computation (target: GMM ahead of it), on one thread and on every core.
echo
echo "A survey of 100,000 respondents x 10 alternatives under GMM beside NumPy (target: ahead)"
echo
echo "| input | args | pairwise s | pairwise MiB | NumPy s | NumPy MiB | NumPy/pairwise |"
echo "|---|---|---|---|---|---|---|"
f=bench/data/survey100000x10.csv
read -r nt nm < <(measure /usr/bin/python3 bench/numpy_survey.py "$f")
for args in "-m GMM --survey --threads 1" "-m GMM --survey" "-m GMM --survey --members"; do
  # shellcheck disable=SC2086
  read -r t m < <(measure "$bin" -f "$f" $args)
  echo "| survey 100,000 x 10 | $args | $t | $m | $nt | $nm | $(ratio "$nt" "$t") |"
done
echo
echo "The Bradley-Terry fit of outcome logs (--outcomes) beside the SciPy script"
echo "(bench/scipy_bt.py: strongly connected groups by scipy.sparse.csgraph,"
echo "Newton-CG of scipy.optimize) on the same file; max |diff| is the largest"
echo "difference of the two fits' log-strengths (targets: 1,000,000 / 10,000,000"
echo "within 30 s and 3 GB, equal to 1e-6; 300 / 3,000,000 with 1,000 resamples"
echo "within 5 s on 2 cores; the reduced table no slower than the log)"
echo
echo "| alternatives | outcomes | args | pairwise s | pairwise MiB | SciPy s | SciPy MiB | max abs diff |"
echo "|---|---|---|---|---|---|---|---|"
for size in "1000000 10000000" "300 3000000"; do
  set -- $size
  f=bench/data/outcomes$1_$2.csv
  [ -f "$f" ] || /usr/bin/python3 bench/gen_outcomes.py "$f" "$1" "$2"
  read -r ours mem < <(runs=1 measure "$bin" -f "$f" --outcomes --format csv)
  read -r theirs tmem < <(runs=1 measure /usr/bin/python3 bench/scipy_bt.py "$f" "$f.scipy")
  "$bin" -f "$f" --outcomes --format csv >"$f.ours"
  diff=$(awk -F, 'NR == FNR {split($0, w, " "); p[w[1]] = w[2]; next}
                  FNR > 1 {d = $5 - p[$1]; if (d < 0) d = -d; if (d > m) m = d}
                  END {printf "%.2e", m}' "$f.scipy" "$f.ours")
  echo "| $1 | $2 | - | $ours | $mem | $theirs | $tmem | $diff |"
done
f=bench/data/outcomes300_3000000.csv
read -r t m < <(runs=1 measure taskset -c 0,1 "$bin" -f "$f" --outcomes --bootstrap 1000 --seed 1 \
  --threads 2 --format csv)
echo "| 300 | 3000000 | --bootstrap 1000 --threads 2 (taskset, 2 cores) | $t | $m | | | |"
/usr/bin/python3 engines/dask_reduce.py "$f" >"${f%.csv}_reduced.csv" 2>/dev/null ||
  awk -F';' 'NR > 1 {k = ($1 < $2) ? $1 ";" $2 : $2 ";" $1; s = ($1 < $2);
             r = tolower($3); if (r == "draw") d[k]++; else if ((r == "a") == s) a[k]++; else b[k]++; seen[k] = 1}
             END {print "a;b;wins_a;wins_b;draws"; for (k in seen) print k ";" a[k] + 0 ";" b[k] + 0 ";" d[k] + 0}' \
    "$f" >"${f%.csv}_reduced.csv"
read -r t m < <(runs=3 measure "$bin" -f "${f%.csv}_reduced.csv" --outcomes --format csv)
read -r tl ml < <(runs=3 measure "$bin" -f "$f" --outcomes --format csv)
echo "| 300 | 3000000 | reduced table (log: $tl s) | $t | $m | | | |"
# Fragility certificates (targets: the 60-model leaderboard under 1 s beyond
# the fit, the 100,000 / 1,000,000 list within 5x the plain run, --next 10
# on a 1000-alternative matrix with 5 % of its pairs under 2 s); every
# certificate checked by bench/verify_fragility.py, a SciPy re-solve
# without the set.
echo
echo "Fragility certificates, each checked by a SciPy re-solve without the set"
echo
echo "| input | args | plain s | with the option s | ratio | set | SciPy check |"
echo "|---|---|---|---|---|---|---|"
lb=bench/data/leaderboard60.csv
[ -f "$lb" ] || /usr/bin/python3 bench/gen_leaderboard.py "$lb" 60 56532 1.8 2>/dev/null
f=bench/data/pairs100000_1000000.csv
[ -f "$f" ] || /usr/bin/python3 bench/gen_pairs.py "$f" 100000 1000000
for row in "$lb|--margins|--first-order" "$f||"; do
  IFS='|' read -r input extra check <<<"$row"
  read -r plain _ < <(runs=3 measure "$bin" -f "$input" -m PM --pairs $extra)
  read -r with _ < <(runs=3 measure "$bin" -f "$input" -m PM --pairs $extra --fragility)
  "$bin" -f "$input" -m PM --pairs $extra --fragility --format json >"$tmp.json"
  size=$(/usr/bin/python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["fragility"]["size"])' "$tmp.json")
  verdict=$(/usr/bin/python3 bench/verify_fragility.py "$input" "$tmp.json" $extra $check >/dev/null && echo holds || echo FAILS)
  echo "| $(basename "$input") | $extra | $plain | $with | $(ratio "$with" "$plain") | $size | $verdict |"
done
rm -f "$tmp.json"
m=bench/data/incomplete1000_5.csv
[ -f "$m" ] || /usr/bin/python3 bench/gen_incomplete.py "$m" 1000 0.95
echo
echo "| input | method | plain s | --next 10 s | beyond the plain run s |"
echo "|---|---|---|---|---|"
for method in GMM PM; do
  read -r plain _ < <(runs=3 measure "$bin" -f "$m" -m $method)
  read -r with _ < <(runs=3 measure "$bin" -f "$m" -m $method --next 10)
  echo "| incomplete 1000 (5 %) | $method | $plain | $with | $(awk -v a="$with" -v b="$plain" 'BEGIN {printf "%.3f", a - b}') |"
done

# A complete 3000x3000 matrix with every cell a number, beside the leanest
# NumPy script (np.loadtxt, then power iteration, row means or the Laplacian
# solve), each the best of BENCH_RUNS runs (targets: ahead of it, and no more
# peak memory than it).
echo
echo "A complete 3000x3000 matrix with --format csv beside the lean NumPy script (targets: ahead, memory at most NumPy's)"
echo
echo "| method | pairwise s | pairwise MiB | NumPy s | NumPy MiB | NumPy/pairwise | memory pairwise/NumPy |"
echo "|---|---|---|---|---|---|---|"
f=bench/data/dense3000.csv
[ -f "$f" ] || /usr/bin/python3 bench/gen_dense.py "$f" 3000
for m in EVM GMM PM; do
  read -r t mem < <(measure "$bin" -f "$f" -m $m --format csv)
  read -r nt nmem < <(measure /usr/bin/python3 bench/numpy_lean.py $m "$f")
  echo "| $m | $t | $mem | $nt | $nmem | $(ratio "$nt" "$t") | $(ratio "$mem" "$nmem") |"
done

# The Python package (python/) beside NumPy and the command line: a 5x5
# DataFrame to a weights Series (target: under 100 us a call), and the
# 1,000,000 / 10,000,000 list as NumPy code arrays (target: at most the
# command line's time on the file) and as a DataFrame of strings (within
# 1.5x).
echo
echo "The Python package beside NumPy and the command line"
echo
cmake --build build -j2 --target pairwise_python >/dev/null
/usr/bin/python3 bench/python_bench.py

#!/usr/bin/env bash
# Fuzzes the pairwise binary with AFL++ on table files, one target per
# method, then replays the group methods on directories built from the
# fuzzers' queues. Usage: fuzz/run.sh [seconds per target] [target ...]
# Targets: evm gmm pm logit (default: all). Findings go to fuzz/findings/.
set -u
cd "$(dirname "$0")/.."
seconds=${1:-60}
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(evm gmm pm logit)

bash scripts/setup.sh afl++ clang >/dev/null || exit 1
export AFL_USE_ASAN=1 AFL_SKIP_CPUFREQ=1 AFL_I_DONT_CARE_ABOUT_MISSING_CRASHES=1 \
       AFL_NO_UI=1 AFL_QUIET=1 ASAN_OPTIONS=abort_on_error=1:detect_leaks=0:symbolize=0
cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=Release -DPAIRWISE_TESTS=OFF \
      -DPAIRWISE_WERROR=OFF \
      -DCMAKE_CXX_COMPILER=afl-clang-fast++ >/dev/null || exit 1
cmake --build build-fuzz -j2 --target pairwise >/dev/null || exit 1
bin=$PWD/build-fuzz/pairwise

args_for() {
  case $1 in
    evm) echo "-m EVM -t" ;;
    gmm) echo "-m GMM -t" ;;
    pm) echo "-m PM -t" ;;
    logit) echo "-m PM -l" ;;
  esac
}

# Inputs stay small: the tests with -t grow as n^4, and the fuzzers should
# explore the parser and the methods, not wait on large matrices.
for t in "${targets[@]}"; do
  out=fuzz/findings/$t
  mkdir -p "$out"
  resume=fuzz/corpus
  [ -d "$out/default/queue" ] && resume=-
  # shellcheck disable=SC2046
  timeout $((seconds + 60)) afl-fuzz -i "$resume" -o "$out" -G 1024 -t 2000 -m none \
    -V "$seconds" -- "$bin" -f @@ $(args_for "$t") >"$out.log" 2>&1
done

status=0
for t in "${targets[@]}"; do
  stats=fuzz/findings/$t/default/fuzzer_stats
  [ -f "$stats" ] || { echo "$t: no statistics (see fuzz/findings/$t.log)"; status=1; continue; }
  get() { awk -F': *' -v k="$1" '$1 ~ "^"k" *$" {print $2}' "$stats"; }
  crashes=$(find "fuzz/findings/$t/default/crashes" -type f -name 'id*' | wc -l)
  hangs=$(find "fuzz/findings/$t/default/hangs" -type f -name 'id*' | wc -l)
  echo "$t: run $(get run_time)s, $(get execs_done) execs, $(get execs_per_sec)/s, $(get corpus_count) paths, $crashes crashes, $hangs hangs"
  [ "$crashes$hangs" = "00" ] || status=1
done
bash fuzz/group.sh "$bin" || status=1
exit $status

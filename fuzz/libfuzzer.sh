#!/usr/bin/env bash
# Builds the in-process libFuzzer harnesses in build-libfuzzer/ and runs each
# for the given time on one core, then prints per harness its executions,
# executions per second, coverage (libFuzzer's cov and ft counters) and
# findings. Fails when any harness has a finding: a crash, a sanitizer report,
# a leak, a time-out (over a second for one input), an uncaught exception or a
# broken property.
# Usage: fuzz/libfuzzer.sh [seconds per harness] [harness ...]
# Harnesses: loader evm gmm pm pairs hierarchy json survey sensitivity
# judgements advice completion views member_weights outcomes fragility (default: all).
# The working corpora and the findings go to fuzz/findings/libfuzzer/<harness>/.
set -u
cd "$(dirname "$0")/.."
seconds=${1:-60}
shift || true
harnesses=("$@")
[ ${#harnesses[@]} -gt 0 ] || harnesses=(loader evm gmm pm pairs hierarchy json survey sensitivity judgements advice completion views member_weights outcomes fragility)

bash scripts/setup.sh clang libclang-rt-14-dev >/dev/null || exit 1
cmake -S . -B build-libfuzzer -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
      -DPAIRWISE_LIBFUZZER=ON -DPAIRWISE_TESTS=OFF -DPAIRWISE_WERROR=OFF >/dev/null || exit 1
targets=()
for h in "${harnesses[@]}"; do targets+=(--target "fuzz_$h"); done
cmake --build build-libfuzzer -j2 "${targets[@]}" >/dev/null || exit 1

export ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
status=0
for h in "${harnesses[@]}"; do
  work=fuzz/findings/libfuzzer/$h
  mkdir -p "$work/corpus" "$work/artifacts"
  if [ -d "fuzz/corpus/$h" ]; then
    # Seeds of their own: raw inputs in the harness's layout.
    cp fuzz/corpus/"$h"/* "$work/corpus/"
  else
    # Seeds: every committed table under each of the common separators (the
    # first byte of an input is its separator).
    for f in fuzz/corpus/*.csv; do
      for sep in ';' ',' $'\t'; do
        printf '%s' "$sep" | cat - "$f" >"$work/corpus/seed-$(basename "$f" .csv)-$(printf '%02x' "'$sep")"
      done
    done
  fi
  before=$(find "$work/artifacts" -type f | wc -l)
  "build-libfuzzer/fuzz/fuzz_$h" "$work/corpus" -max_total_time="$seconds" -max_len=4096 \
    -timeout=1 -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$work/artifacts/" \
    >"$work.log" 2>&1
  rc=$?
  after=$(find "$work/artifacts" -type f | wc -l)
  runs=$(awk '/stat::number_of_executed_units/ {print $2}' "$work.log")
  speed=$(awk '/stat::average_exec_per_sec/ {print $2}' "$work.log")
  cov=$(grep -E '^#[0-9]+' "$work.log" | tail -1 | grep -oE 'cov: [0-9]+ ft: [0-9]+')
  findings=$((after - before))
  [ "$rc" -eq 0 ] || [ "$findings" -gt 0 ] || findings=1
  echo "$h: ${runs:-0} execs, ${speed:-0}/s, ${cov:-no coverage}, $findings findings (log: $work.log)"
  [ "$findings" -eq 0 ] || status=1
done
exit $status

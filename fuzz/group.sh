#!/usr/bin/env bash
# Replays the group methods on directories built from fuzzed table files:
# every queued input joins a well-formed member, and both gGMM and gPM must
# end normally: a report or a refusal (status 0 or 1), no signal, no sanitizer
# report, no time-out.
set -u
bin=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
export ASAN_OPTIONS=abort_on_error=1:detect_leaks=0
runs=0 bad=0
for f in fuzz/corpus/* fuzz/findings/*/default/queue/id*; do
  [ -f "$f" ] || continue
  rm -rf "$dir/g" && mkdir -p "$dir/g"
  cp fuzz/corpus/complete3.csv "$dir/g/a.csv"
  cp "$f" "$dir/g/b.csv"
  cp "$f" "$dir/g/c.csv"
  for m in gGMM gPM; do
    timeout 10 "$bin" -f "$dir/g" -m "$m" >/dev/null 2>"$dir/err"
    rc=$?
    runs=$((runs + 1))
    if [ $rc -gt 1 ]; then  # 1: the input refused; more: a crash, a signal, a time-out
      bad=$((bad + 1))
      mkdir -p fuzz/findings/group
      cp "$f" "fuzz/findings/group/$(basename "$f")-$m"
      echo "group $m: exit $rc on $f"
    fi
  done
done
echo "group: $runs runs, $bad failures"
[ $bad -eq 0 ]

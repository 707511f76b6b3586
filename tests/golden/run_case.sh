#!/usr/bin/env bash
# Runs one golden case: the binary as "pairwise" in the case's folder with the
# case's arguments (shell words; "(none)" for no argument at all), then compares standard output byte for byte
# with <name>.out and the exit status with the expected one.
set -u
bin=$1 dir=$2 name=$3 status=$4 args=$5
expected="$dir/$name.out"
[ -f "$expected" ] || { echo "missing expected output $expected"; exit 1; }
actual=$(mktemp)
trap 'rm -f "$actual"' EXIT
cd "$dir" || exit 1
if [ "$args" = "(none)" ]; then set --; else eval "set -- $args"; fi
( exec -a pairwise "$bin" "$@" ) >"$actual" </dev/null
got=$?
fail=0
if [ "$got" != "$status" ]; then
  echo "exit status $got, expected $status"
  fail=1
fi
if ! cmp -s "$expected" "$actual"; then
  echo "standard output differs from $expected:"
  diff <(od -c "$expected") <(od -c "$actual") | head -40
  fail=1
fi
exit $fail

#!/usr/bin/env bash
# Runs one golden case: run_case.sh BINARY TABLE NAME, TABLE being
# tests/golden/<topic>.cases. The row of NAME (name TAB exit status TAB
# arguments TAB why) gives the arguments as shell words, quoted as a shell
# would take them (so --sep ';' passes a semicolon), or "(none)" for no
# argument at all. The binary runs as "pairwise" in <topic>/; its standard
# output is compared byte for byte with <topic>/<NAME>.out, its exit status
# with the row's, and, when <topic>/<NAME>.err exists, its standard error
# byte for byte with that file (otherwise standard error passes through).
# Standard input is <topic>/<NAME>.in when that file exists, else empty.
set -u
bin=$(readlink -f "$1") table=$(readlink -f "$2") name=$3
dir=${table%.cases}
fields=$(awk -F '\t' -v name="$name" '$1 == name && !/^#/ { print $2; print $3; n++ }
                                     END { exit n != 1 }' "$table") ||
  { echo "no single row named $name in $table"; exit 1; }
{ IFS= read -r status; IFS= read -r args; } <<<"$fields"
expected="$dir/$name.out"
expected_err="$dir/$name.err"
[ -f "$expected" ] || { echo "missing expected output $expected"; exit 1; }
actual=$(mktemp)
actual_err=$(mktemp)
trap 'rm -f "$actual" "$actual_err"' EXIT
cd "$dir" || exit 1
if [ "$args" = "(none)" ]; then set --; else eval "set -- $args"; fi
input=/dev/null
[ -f "$name.in" ] && input="$name.in"
if [ -f "$expected_err" ]; then
  ( exec -a pairwise "$bin" "$@" ) >"$actual" 2>"$actual_err" <"$input"
else
  ( exec -a pairwise "$bin" "$@" ) >"$actual" <"$input"
fi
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
if [ -f "$expected_err" ] && ! cmp -s "$expected_err" "$actual_err"; then
  echo "standard error differs from $expected_err:"
  diff <(od -c "$expected_err") <(od -c "$actual_err") | head -40
  fail=1
fi
exit $fail

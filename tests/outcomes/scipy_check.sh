#!/usr/bin/env bash
# The Bradley-Terry fits of the golden fixtures against scipy.optimize
# (scipy_check.py): scipy_check.sh BINARY. Skipped (77) without SciPy.
set -u
bin=$(readlink -f "$1")
here=$(dirname "$(readlink -f "$0")")
/usr/bin/python3 -c 'import scipy.optimize' 2>/dev/null || { echo "no SciPy"; exit 77; }
cd "$here/../golden/outcomes" || exit 1
fail=0
while read -r file options; do
  # shellcheck disable=SC2086
  /usr/bin/python3 "$here/scipy_check.py" "$bin" "$file" $options || fail=1
done <<'CASES'
league.csv
league.csv --order-effect
reduced.csv
nodraw.csv
split.csv
CASES
exit $fail

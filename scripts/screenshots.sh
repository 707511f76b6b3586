#!/usr/bin/env bash
# Writes a PNG of every example's HTML report into build/screenshots/ with
# headless Chromium: screenshots.sh BINARY.
set -euo pipefail
cd "$(dirname "$0")/.."
bin=$(readlink -f "$1")
browser=$(command -v chromium || command -v chromium-browser) ||
  { echo "no chromium: scripts/setup.sh chromium installs it" >&2; exit 1; }
out=$PWD/build/screenshots
mkdir -p "$out"
profile=$(mktemp -d)
trap 'rm -rf "$profile"' EXIT
shot() {
  local name=$1 height=$2
  shift 2
  (cd examples && "$bin" "$@" --format html) >"$out/$name.html"
  "$browser" --headless --no-sandbox --disable-gpu --no-first-run --hide-scrollbars \
    --user-data-dir="$profile" --window-size=1000,"$height" \
    --screenshot="$out/$name.png" "file://$out/$name.html" 2>/dev/null
  echo "$out/$name.png"
}
shot gmm 900 -f consistent3.csv -m GMM
shot evm 900 -f windows.csv -m EVM
shot pm 1100 -f missing4.csv -m PM
shot pairs 1200 -f season.csv -m PM --pairs --bootstrap 200
shot panel 1000 -f panel -m gGMM --members
shot hierarchy 4600 -f hierarchy/goal.csv -m GMM --hierarchy --sensitivity
shot advice 1500 -f missing4.csv -m PM --advise 2 --sensitivity

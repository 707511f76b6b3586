#!/usr/bin/env bash
# The HTML reports in a real browser: run.sh BINARY SOURCE_DIR [OUT_DIR].
# Every example's report is written, loaded by headless Chromium and checked:
# no console message (the page's policy turns any request leaving it into
# one), its charts hold the expected number of bars, points and lines, and
# the text of every weight is in the page. A page that fetches something is
# loaded first and must be caught, so the check itself is checked. Exits 77
# (CTest's skip) when Chromium is not installed.
set -u
bin=$(readlink -f "$1") src=$(readlink -f "$2")
browser=$(command -v chromium || command -v chromium-browser || true)
if [ -z "$browser" ]; then
  echo "SKIPPED: no chromium on PATH (scripts/setup.sh chromium installs it)"
  exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# Loads a page; its DOM goes to $work/dom, the browser's log to $work/log.
load() {
  timeout 60 "$browser" --headless --no-sandbox --disable-gpu --no-first-run \
    --disable-extensions --disable-background-networking --host-resolver-rules="MAP * ~NOTFOUND" \
    --user-data-dir="$work/profile" --enable-logging=stderr --v=0 \
    --dump-dom "file://$1" >"$work/dom" 2>"$work/log"
}
# The console's messages in the log.
console() { grep -E 'CONSOLE|Refused to|net::ERR' "$work/log"; }
count() { grep -o "$1" "$work/dom" | wc -l; }

# The check catches a page that reaches out.
cat >"$work/leak.html" <<'HTML'
<!DOCTYPE html><html><head><meta charset="utf-8">
<meta http-equiv="Content-Security-Policy" content="default-src 'none'; style-src 'unsafe-inline'">
<title>leak</title></head><body><img src="http://example.invalid/x.png" alt="x"></body></html>
HTML
load "$work/leak.html"
console >/dev/null || fail "a page fetching an image shows no console message"

# numbersIn NAME COLUMN ARGS: every number of COLUMN of the CSV view of ARGS,
# as the page writes it (four significant digits), is the text of an element.
numbersIn() {
  local name=$1 column=$2
  shift 2
  local csv header k=-1 i n=0
  csv=$(cd "$src/examples" && "$bin" "$@" --format csv | tr -d '\r')
  IFS=, read -r -a header <<<"${csv%%$'\n'*}"
  for i in "${!header[@]}"; do [ "${header[$i]}" = "$column" ] && k=$i; done
  [ "$k" -ge 0 ] || { fail "$name: no column $column in the CSV view"; return; }
  while IFS=, read -r -a fields; do
    local x=${fields[$k]:-}
    [ -n "$x" ] || continue
    local text
    text=$(LC_ALL=C printf '%.4g' "$x")
    grep -qF ">$text<" "$work/dom" || fail "$name: $column $text (${fields[*]}) not in the page"
    n=$((n + 1))
  done < <(tail -n +2 <<<"$csv")
  [ "$n" -gt 0 ] || fail "$name: no $column in the CSV view"
}

# check NAME EXPECTATIONS... -- ARGS: the report of ARGS (run in examples/);
# each expectation is PATTERN=COUNT, the DOM holding PATTERN COUNT times.
check() {
  local name=$1
  shift
  local expectations=()
  while [ "$1" != "--" ]; do
    expectations+=("$1")
    shift
  done
  shift
  local page="$work/$name.html"
  (cd "$src/examples" && "$bin" "$@" --format html) >"$page" ||
    { fail "$name: the report was not written"; return; }
  grep -qiE '<script|<link|<img|<iframe|@import|url\(["'"'"']?[a-z]+:' "$page" &&
    fail "$name: the page refers to something outside it"
  local started=$SECONDS
  load "$page" || { fail "$name: chromium did not load the page"; return; }
  echo "$name: loaded in $((SECONDS - started)) s"
  if console; then fail "$name: console messages"; fi
  grep -q '</svg>' "$work/dom" || fail "$name: no chart in the page"
  for e in "${expectations[@]}"; do
    local got
    got=$(count "${e%=*}")
    [ "$got" -eq "${e##*=}" ] || fail "$name: ${e%=*} $got times, expected ${e##*=}"
  done
  # Every weight of the CSV view (without the decision support and the
  # resampling, which change its columns), and with --sensitivity every
  # crossover's weight, as the page writes them, is in the page's text.
  local plain=() skip=0 a
  for a in "$@"; do
    if [ "$skip" -eq 1 ]; then skip=0; continue; fi
    case $a in --sensitivity) ;; --bootstrap) skip=1 ;; *) plain+=("$a") ;; esac
  done
  numbersIn "$name" weight "${plain[@]}"
  [[ " $* " == *" --sensitivity "* ]] && numbersIn "$name" w "$@"
}

check gmm 'class="bar"=3' 'class="cell"=9' -- -f consistent3.csv -m GMM
check evm 'class="bar"=3' 'class="cell"=7' 'class="cell advised"=2' 'class="verdict"=1' -- \
  -f windows.csv -m EVM --advise 2
check pm 'class="bar"=4' 'class="missing"=4' 'class="cell"=12' -- -f missing4.csv -m PM
check pairs 'class="bar"=5' 'class="interval"=5' -- -f season.csv -m PM --pairs --bootstrap 200
check panel 'class="member"=9' 'class="aggregate"=3' -- -f panel -m gGMM --members
check hierarchy 'class="bar part"=12' 'class="series"=20' 'class="crossover"=10' \
  'class="crossing"=10' -- \
  -f hierarchy/goal.csv -m GMM --hierarchy --sensitivity

[ "$failures" -eq 0 ] || { echo "$failures failures"; exit 1; }
echo "every report passed"

#!/usr/bin/env bash
# run.sh BUILD_DIR SOURCE_DIR CXX [CXXFLAGS]: checks that the README shows
# examples/embed.cpp as it is; installs BUILD_DIR into a temporary prefix;
# builds examples/embed.cpp there as the outside project tests/embed/
# (find_package(pairwise), pairwise::core) with the compiler and flags the
# library was built with (a sanitized library needs the sanitizer runtime);
# runs it in SOURCE_DIR and compares its standard output with
# tests/embed/embed.out byte for byte (the library writes nothing, so those
# bytes are the program's own); builds and runs tests/embed/own_names.cpp
# (a program with names of its own beside the library's); checks that the installed pkg-config
# file names the installed headers and library.
set -eu
build=$1 source=$2 cxx=$3 flags=${4:-}

# The README shows the example from its first #include on, verbatim.
shown=$(awk '/^## Embedding the library/ { s = 1 } s && /^```cpp$/ { c = 1; next }
             c && /^```$/ { exit } c' "$source/README.md")
if [ "$shown" != "$(sed -n '/^#include/,$p' "$source/examples/embed.cpp")" ]; then
  echo "README.md's embedding example differs from examples/embed.cpp"
  exit 1
fi

# The second example, a request run from memory, verbatim as well.
shown=$(awk '/^### Running a request/ { s = 1 } s && /^```cpp$/ { c = 1; next }
             c && /^```$/ { exit } c' "$source/README.md")
if [ "$shown" != "$(sed -n '/^#include/,$p' "$source/examples/run_request.cpp")" ]; then
  echo "README.md's example of a request differs from examples/run_request.cpp"
  exit 1
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix

cmake --install "$build" --prefix "$prefix" >/dev/null
cmake -S "$source/tests/embed" -B "$work/build" -DCMAKE_PREFIX_PATH="$prefix" \
      -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_CXX_FLAGS="$flags" >"$work/log" 2>&1 ||
  { cat "$work/log"; exit 1; }
cmake --build "$work/build" >"$work/log" 2>&1 || { cat "$work/log"; exit 1; }
(cd "$source" && "$work/build/embed") >"$work/out" </dev/null
if ! cmp -s "$source/tests/embed/embed.out" "$work/out"; then
  echo "examples/embed.cpp printed other text than tests/embed/embed.out:"
  diff "$source/tests/embed/embed.out" "$work/out" | head -40
  exit 1
fi

own=$("$work/build/own_names")
if [ "$own" != "$(printf 'own: 0.5 2\n2 1.5 2 <b> 2\nmine')" ]; then
  echo "a program with its own Table, Flow, split, trim, parse and vector printer printed:"
  echo "$own"
  exit 1
fi

pc=$(find "$prefix" -name pairwise.pc)
[ -n "$pc" ] || { echo "no pairwise.pc installed"; exit 1; }
export PKG_CONFIG_PATH=$(dirname "$pc")
header=no library=no
for word in $(pkg-config --cflags --libs pairwise); do
  case $word in
    -I*) [ -f "${word#-I}/pairwise/pairwise.h" ] && header=yes ;;
    -L*) [ -f "${word#-L}/libpairwise_core.a" ] && library=yes ;;
  esac
done
pkg-config --libs pairwise | grep -qw -- -lpairwise_core || { echo "pkg-config: no -lpairwise_core"; exit 1; }
[ $header = yes ] || { echo "pkg-config --cflags names no directory holding pairwise/pairwise.h"; exit 1; }
# Only the interface is installed: no internal header beside it.
extra=$(find "$prefix/include/pairwise" -name '*.h' ! -name pairwise.h ! -name results.h \
  ! -name progress.h ! -name inputs.h ! -name request.h ! -name run.h ! -name error.h \
  ! -name version.h)
[ -z "$extra" ] || { echo "internal headers installed: $extra"; exit 1; }
[ $library = yes ] || { echo "pkg-config --libs names no directory holding libpairwise_core.a"; exit 1; }

# Every capability from memory: each case's views, run by
# tests/embed/capabilities.cpp on inputs it builds in memory, byte for byte
# those of the installed command line on the same inputs in files (standard
# output, standard error and the exit status).
bin=$prefix/bin/pairwise
caps=$work/build/capabilities
failed=0
mkdir "$work/mem"
while IFS='|' read -r name formats args; do
  [ -n "$name" ] || continue
  # shellcheck disable=SC2086
  (cd "$source" && "$caps" "$name" "$work/mem" "${formats// /,}" "$bin" $args) </dev/null
  for format in $formats; do
    extra=()
    [ "$format" = text ] || extra=(--format "$format")
    cli=0
    # shellcheck disable=SC2086
    (cd "$source" && "$bin" $args "${extra[@]}") >"$work/cli.out" 2>"$work/cli.err" </dev/null ||
      cli=$?
    mem=$(cat "$work/mem/$format.status")
    if [ "$cli" != "$mem" ] || ! cmp -s "$work/cli.out" "$work/mem/$format.out" ||
       ! cmp -s "$work/cli.err" "$work/mem/$format.err"; then
      echo "$name --format $format from memory: status $mem, the command line's $cli ($args):"
      diff "$work/cli.out" "$work/mem/$format.out" | head -20
      diff "$work/cli.err" "$work/mem/$format.err" | head -10
      failed=1
    fi
  done
done <<'CASES'
evm_tests|text json csv html dot|-f examples/consistent3.csv -m EVM -t
evm_harker|text json|-f examples/missing4.csv -m EVM --completion harker
evm_ri|text json|-f examples/windows.csv -m EVM --ri alonso-lamata
evm_ri_values|text json|-f examples/windows.csv -m EVM --ri tests/golden/evm/ri16.csv
evm_ri_simulated|text json|-f examples/windows.csv -m EVM --ri simulated:2000:9
gmm_logit|text json|-f examples/windows.csv -m GMM -l --cop-limit 1 -t
gmm_sensitivity|text csv html|-f examples/windows.csv -m GMM --sensitivity all
pm_advise|text json|-f examples/windows.csv -m PM --advise 2 -t
gmm_fragility|text csv|-f examples/windows.csv -m GMM --fragility
pm_next|text json|-f examples/missing4.csv -m PM --next 2
pm_bootstrap|text csv|-f examples/windows.csv -m PM --bootstrap 40 --seed 5 --threads 2
list_bootstrap|text json csv html dot|-f examples/season.csv -m PM --pairs --bootstrap 50 --seed 7 --threads 2
list_order|text json csv|-f examples/season.csv -m PM --pairs --order-effect
list_codes|text json|-f tests/embed/data/codes.csv -m PM --pairs --margins -t
list_reduced|text json dot|-f tests/golden/pairs/reduced_repeated.csv -m PM --pairs --reduced
list_reduced_order|text json|-f tests/golden/pairs/reduced_repeated.csv -m PM --pairs --reduced --order-effect
survey_members|text json csv html|-f tests/golden/panel/trio.csv -m GMM --survey --members --member-weights tests/golden/panel/trio_weights.csv
survey_priorities|text json|-f tests/golden/panel/trio.csv -m GMM --survey --aggregate priorities
survey_right_drop|text json|-f tests/golden/panel/trio.csv -m EVM --survey --survey-sign right --drop-inconsistent --max-cr 0.2
panel_consensus|text csv|-f examples/panel -m GMM --aggregate judgements --consensus --advise 1
panel_gpm|text html|-f examples/panel -m gPM --members
panel_bootstrap|text json|-f examples/panel -m gGMM --bootstrap 30 --seed 3
group_gmm|text json|-f examples/panel -m gGMM --advise 1
group_gpm|text json csv html dot|-f examples/panel -m gPM
outcomes_elo|text json csv html|-f tests/embed/data/tallies.csv --outcomes --order-effect --elo-anchor lions=1500
outcomes_bootstrap|text csv|-f tests/embed/data/tallies.csv --outcomes --bootstrap 30 --seed 2
hierarchy_memory|text json csv html dot|-f examples/leader/goal.csv -m GMM --hierarchy --sensitivity --advise 1 -t
hierarchy_memory_pm|text json|-f examples/leader/goal.csv -m PM --hierarchy --fragility --next 1
hierarchy_file|text json|-f examples/leader/goal.csv -m EVM --hierarchy --sensitivity --synthesis ideal
bwm_memory|text json csv html dot|-f examples/bwm/car.bwm.csv -m EVM --bwm -t
bwm_file|text json|-f examples/bwm/car.bwm.csv -m GMM --bwm
CASES
[ $failed = 0 ] || exit 1

# The numbers of a run as plain values, against the command line's JSON.
for name in evm_ri gmm_sensitivity list_bootstrap survey_members panel_consensus; do
  args=$(sed -n "s/^$name|[^|]*|//p" "$0")
  # shellcheck disable=SC2086
  (cd "$source" && "$bin" $args --format json) >"$work/cli.json" || true
  (cd "$source" && "$caps" summary "$name") >"$work/summary"
  /usr/bin/python3 - "$work/cli.json" "$work/summary" "$name" <<'PY' || exit 1
import json, sys
doc = json.load(open(sys.argv[1]))
lines = [line.rsplit(" ", 1) for line in open(sys.argv[2]).read().splitlines()]
got = {k: v for k, v in lines}
bad = []
for name, w in doc["weights"].items():
    if float(got.get(name, "nan")) != w:
        bad.append(f"weight of {name}: {got.get(name)} beside {w}")
c = doc.get("consistency", {})
if "CR" in c and float(got["value"]) != c["CR"]:
    bad.append(f"CR {got['value']} beside {c['CR']}")
if "random_index" in c and float(got["random_index"]) != c["random_index"]:
    bad.append(f"random index {got['random_index']} beside {c['random_index']}")
if "s2" in c and (float(got["value"]) != c["s2"] or float(got["threshold"]) != c["s2_max"]
                  or (got["acceptable"] == "true") != c["acceptable"]):
    bad.append(f"s2 {got.get('value')} {got.get('threshold')} beside {c}")
if bad:
    print(sys.argv[3] + ": " + "; ".join(bad))
    sys.exit(1)
PY
done

# The kinds of refusal, as the interface reports them.
errors=$("$caps" errors)
expected="unreadable: cannot read, status 1 (run: 1), 
 - file: 'no/such/matrix.csv' can't be opened!
 ... exiting!

option: bad option, status 2 (run: 2),  --completion harker: the eigenvector method on one matrix, -m EVM
input: bad input, status 1 (run: 1), Input error!"
if [ "${errors#"$expected"}" = "$errors" ]; then
  echo "the interface's refusals:"
  echo "$errors"
  exit 1
fi

# One version everywhere: the header's, the library's, the CMake package's,
# pkg-config's; and -v prints the release name the header gives.
versions=$("$caps" version)
modversion=$(pkg-config --modversion pairwise)
release=$("$bin" -v | sed -n 's/^Version: //p')
if [ "$versions" != "$(printf '%s\n%s\n%s\n%s' "$modversion" "$modversion" "$modversion" "$release")" ]; then
  echo "versions disagree: $versions; pkg-config $modversion; -v $release"
  exit 1
fi

# A shared object linking the installed static library, built as an
# extension module is (-shared -fPIC, through pkg-config), loaded and called.
nodefs=-Wl,-z,defs
case $flags in *-fsanitize*) nodefs= ;; esac
# shellcheck disable=SC2046,SC2086
"$cxx" $flags -std=c++17 -shared -fPIC $nodefs "$source/tests/embed/plugin.cpp" \
  $(pkg-config --cflags --libs pairwise) -o "$work/plugin.so" 2>"$work/log" ||
  { cat "$work/log"; exit 1; }
# shellcheck disable=SC2086
"$cxx" $flags -std=c++17 "$source/tests/embed/load_plugin.cpp" -ldl -o "$work/load_plugin" \
  2>"$work/log" || { cat "$work/log"; exit 1; }
loaded=$("$work/load_plugin" "$work/plugin.so")
gmm=$(cd "$source" && "$bin" -f examples/consistent3.csv -m GMM --format json |
      sed 's/"file":"examples\/consistent3.csv"/"file":"plugin"/; s/"table":"Cars"/"table":"plugin"/')
want="version $modversion
status 0
$gmm
status 1
Input error!"
if [ "${loaded#"$want"}" = "$loaded" ]; then
  echo "the shared object printed:"
  echo "$loaded"
  echo "expected it to begin:"
  echo "$want"
  exit 1
fi

# examples/run_request.cpp: its text report is the command line's on the
# same list in a file (without the call line), its JSON document the same
# but for the file, and its weights those of the document.
(cd "$source" && "$work/build/run_request") >"$work/request.out"
(cd "$source" && "$bin" -f tests/embed/data/games.csv -m PM --pairs -t) >"$work/games.txt"
(cd "$source" && "$bin" -f tests/embed/data/games.csv -m PM --pairs -t --format json |
  sed 's|"file":"tests/embed/data/games.csv"|"file":""|') >"$work/games.json"
lines=$(wc -l <"$work/games.txt")
{ head -n $((lines - 2)) "$work/games.txt"; cat "$work/games.json"; } >"$work/games.expected"
if ! cmp -s "$work/games.expected" <(head -n $((lines - 1)) "$work/request.out"); then
  echo "examples/run_request.cpp wrote other text than the command line:"
  diff "$work/games.expected" <(head -n $((lines - 1)) "$work/request.out") | head -20
  exit 1
fi
tail -n +"$lines" "$work/request.out" | /usr/bin/python3 -c '
import json, sys
doc = json.load(open(sys.argv[1]))
rest = sys.stdin.read().splitlines()
want = ["%s %g" % (k, w) for k, w in doc["weights"].items()]
c = doc["components"][0]
want.append("acceptable: " + ("yes" if c["inconsistency_deg"] <= c["max_inconsistency_deg_10pct"] else "no"))
want.append("pairwise " + sys.argv[2])
if rest != want:
    print("examples/run_request.cpp printed", rest, "not", want)
    sys.exit(1)
' "$work/games.json" "$modversion" || exit 1

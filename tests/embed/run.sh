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

#!/usr/bin/env bash
# Recomputes the random index of incomplete matrices and writes it to
# methods/incomplete_random_index.cpp: SAMPLES matrices per cell (default
# 100000) from seed SEED (default 20220101), on THREADS threads (default 1;
# the table does not depend on it), at the lowest priority.
# Usage: bench/random_index_table.sh [SAMPLES [SEED [THREADS]]]
set -eu
cd "$(dirname "$0")/.."
samples=${1:-100000}
seed=${2:-20220101}
threads=${3:-1}
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j2 --target random_index_table >/dev/null
out=methods/incomplete_random_index.cpp
nice -n 19 build/random_index_table "$seed" "$samples" "$threads" >"$out.new"
mv "$out.new" "$out"
if command -v clang-format >/dev/null; then clang-format -i "$out"; fi
echo "wrote $out ($samples matrices per cell, seed $seed)"

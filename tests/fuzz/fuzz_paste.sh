#!/usr/bin/env bash
# Builds the paste-parser fuzzer in BUILD (the clang fuzz build) and runs it
# for SECONDS on a copy of its corpus.
#   tests/fuzz/fuzz_paste.sh BUILD SECONDS
set -euo pipefail
cd "$(dirname "$0")/../.."
build=$1
seconds=$2
CXX=clang++ cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAVOLIN_CORE_ONLY=ON \
      -DTAVOLIN_FUZZ=ON -DTAVOLIN_BENCH=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" --target fuzz_paste
corpus=$(mktemp -d)
trap 'rm -rf "$corpus"' EXIT
cp tests/fuzz/corpus-paste/* "$corpus/"
"$build"/tests/fuzz/fuzz_paste -max_total_time="$seconds" -max_len=4096 -print_final_stats=1 "$corpus" 2>&1 |
  tail -n 12
echo "fuzz (paste): no crash, leak or sanitizer report"

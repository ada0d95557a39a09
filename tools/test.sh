#!/usr/bin/env bash
# Installs what is missing, builds and runs every test:
#   1. the whole project with warnings as errors, all tests (the end-to-end
#      ones each in a private Xvfb);
#   2. the Debian package: desktop files validated, built, started;
#   3. the tests again, built with AddressSanitizer and UBSan;
#   4. the grid-file fuzzer for a bounded time on a copy of its corpus;
#   5. the paste-parser fuzzer likewise (tests/fuzz/fuzz_paste.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
tools/deps.sh test
jobs=$(nproc)
fuzz_seconds=${TAVOLIN_FUZZ_SECONDS:-60}

echo "== build and test"
cmake -S . -B build-test -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAVOLIN_WERROR=ON >/dev/null
cmake --build build-test -j"$jobs"
# The end-to-end tests start their own Xvfb each.
ctest --test-dir build-test --output-on-failure -j"$jobs"

echo "== the Debian package and desktop integration"
tests/package.sh build-test

echo "== sanitizer build (address, undefined)"
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DTAVOLIN_WERROR=ON -DTAVOLIN_SANITIZE=ON \
      -DTAVOLIN_BENCH=OFF >/dev/null
cmake --build build-asan -j"$jobs"
ctest --test-dir build-asan --output-on-failure -j"$jobs" -LE e2e

echo "== fuzzing the grid-file reader for ${fuzz_seconds}s"
CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAVOLIN_CORE_ONLY=ON \
      -DTAVOLIN_FUZZ=ON -DTAVOLIN_BENCH=OFF >/dev/null
cmake --build build-fuzz -j"$jobs" --target fuzz_gridfile
corpus=$(mktemp -d)
trap 'rm -rf "$corpus"' EXIT
cp tests/fuzz/corpus/* "$corpus/"
build-fuzz/tests/fuzz/fuzz_gridfile -max_total_time="$fuzz_seconds" -max_len=4096 \
  -print_final_stats=1 "$corpus" 2>&1 | tail -n 12
echo "fuzz: no crash, leak or sanitizer report"

echo "== fuzzing the paste parser for ${fuzz_seconds}s"
tests/fuzz/fuzz_paste.sh build-fuzz "$fuzz_seconds"

#!/usr/bin/env bash
# Installs what is missing, builds and runs every test:
#   1. the whole project with warnings as errors, all tests (the end-to-end
#      ones each in a private Xvfb);
#   2. the Debian package (tests/package.sh): built the Debian way, lintian,
#      installed, started from its desktop entry, removed;
#   3. the tests again, built with AddressSanitizer and UBSan;
#   4. every fuzz target for a bounded time on a copy of its seed corpus;
#   5. the core (base, files, editor, gridfile, mosaic) built for Windows, its tests under Wine.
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
tests/package.sh

echo "== sanitizer build (address, undefined)"
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DTAVOLIN_WERROR=ON -DTAVOLIN_SANITIZE=ON \
      -DTAVOLIN_BENCH=OFF >/dev/null
cmake --build build-asan -j"$jobs"
ctest --test-dir build-asan --output-on-failure -j"$jobs" -LE e2e

# Every fuzz target: its name, the longest input it is given, and the files
# or folders its seed corpus is copied from (none: it starts from nothing).
fuzz_targets=(
  "fuzz_gridfile 4096 tests/fuzz/corpus"
  "fuzz_edits 4096"
  "fuzz_dib 8192 assets/palette assets/tavolin.ico"
  "fuzz_paste 4096 tests/fuzz/corpus-paste"
  "fuzz_jpeg 8192 tests/fuzz/corpus-jpeg"
  "fuzz_picture_header 4096 tests/fuzz/corpus-header"
  "fuzz_emoji 256 tests/fuzz/corpus-emoji"
  "fuzz_emoji_names 8192 tests/fuzz/corpus-names"
  "fuzz_custom_emoji 8192 tests/fuzz/corpus-custom"
)
echo "== fuzzing ${#fuzz_targets[@]} targets for ${fuzz_seconds}s each"
CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAVOLIN_CORE_ONLY=ON \
      -DTAVOLIN_FUZZ=ON -DTAVOLIN_BENCH=OFF >/dev/null
corpus=$(mktemp -d)
trap 'rm -rf "$corpus"' EXIT
for entry in "${fuzz_targets[@]}"; do
  read -r target max_len seeds <<<"$entry"
  cmake --build build-fuzz -j"$jobs" --target "$target"
  rm -rf "${corpus:?}"/*
  for seed in $seeds; do
    if [[ -d $seed ]]; then cp "$seed"/* "$corpus/"; else cp "$seed" "$corpus/"; fi
  done
  echo "-- $target"
  "build-fuzz/tests/fuzz/$target" -max_total_time="$fuzz_seconds" -max_len="$max_len" \
    -print_final_stats=1 "$corpus" 2>&1 | tail -n 12
done
echo "fuzz: no crash, leak or sanitizer report"

echo "== the core for Windows (mingw-w64), its tests under Wine"
tests/wine.sh build-wine

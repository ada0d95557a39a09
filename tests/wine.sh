#!/usr/bin/env bash
# Builds the Qt-free core (base/, files/, editor/, gridfile/, mosaic/) and its GoogleTest suites for
# Windows x86-64 with mingw-w64, and runs the test executables under Wine:
# headless, in a Wine prefix of its own inside the build folder.
#   tests/wine.sh [build-folder]      (default: build-wine)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-wine}
jobs=$(nproc)
[ "$jobs" -gt 6 ] && jobs=6

wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver
[ -x "$wine" ] || { echo "wine64 is missing (tools/deps.sh test)" >&2; exit 1; }

cmake -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DCMAKE_BUILD_TYPE=Debug \
      -DTAVOLIN_CORE_ONLY=ON -DTAVOLIN_BENCH=OFF -DTAVOLIN_WERROR=ON \
      -DTAVOLIN_GTEST_SOURCE=/usr/src/googletest \
      -DTAVOLIN_TEST_DATA_DIR="Z:$PWD/tests/data" \
      -DCMAKE_CROSSCOMPILING_EMULATOR="$wine" >/dev/null
cmake --build "$build" -j"$jobs"

# No display, no sound, no Mono or Gecko installers: only console programs run.
export WINEPREFIX="$PWD/$build/wineprefix" WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY
# The first start makes the prefix (a few seconds); it waits for that to end
# so that the tests do not race it.
"$wine" cmd /c exit >/dev/null 2>&1 || true
"$wineserver" -w

# A small drive T: (a 256 KiB tmpfs) for the full-disk test. Mounting needs
# root; without it that test is skipped.
small="$PWD/$build/small-drive"
mkdir -p "$small"
if mountpoint -q "$small" || mount -t tmpfs -o size=256k tavolin-small "$small" 2>/dev/null; then
  trap 'umount "$small" 2>/dev/null || true' EXIT
  ln -sfn "$small" "$WINEPREFIX/dosdevices/t:"
  export TAVOLIN_SMALL_DRIVE=T:
else
  echo "wine: no tmpfs could be mounted (needs root), the full-disk test is skipped"
fi
status=0

# As root any file may be written: the tests of files closed to their user
# run again as "nobody", in a prefix of its own, on files laid out for them.
if [ "$(id -u)" -eq 0 ] && id nobody >/dev/null 2>&1; then
  other=$(mktemp -d /tmp/tavolin-wine-XXXXXX)
  trap 'umount "$small" 2>/dev/null || true; rm -rf "$other"' EXIT
  mkdir "$other/closed" "$other/open"
  printf 'old\r\n' >"$other/closed/grid.tvl"
  cp "$build/tests/test_gridfile.exe" "$other/"
  chown -R nobody "$other"
  chmod 555 "$other/closed"
  printf 'old\r\n' >"$other/open/theirs.tvl"   # root's, rw-r--r--
  echo "-- as nobody: files and folders closed to their user"
  as_nobody=(setpriv --reuid=nobody --regid="$(id -g nobody)" --clear-groups
             env HOME="$other" WINEPREFIX="$other/prefix")
  "${as_nobody[@]}" TAVOLIN_AS_NOBODY="Z:$other" "$wine" "$other/test_gridfile.exe" \
    --gtest_filter='WindowsAsNobody.*' --gtest_brief=1 || status=$?
  "${as_nobody[@]}" "$wineserver" -k 2>/dev/null || true
else
  echo "wine: not root, the tests of files closed to their user are skipped"
fi

ctest --test-dir "$build" --output-on-failure -j2 || status=$?
"$wineserver" -k 2>/dev/null || true
exit "$status"

#!/usr/bin/env bash
# Installs what is missing, builds Tavolin and starts it. Without a display it
# runs under a private Xvfb, saves a screenshot of the window and stops.
set -euo pipefail
cd "$(dirname "$0")/.."
# Xvfb and the screenshot tools are needed only where there is no display.
if [ -n "${DISPLAY:-}" ]; then
  tools/deps.sh run
else
  tools/deps.sh headless
fi
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DTAVOLIN_BENCH=OFF >/dev/null
cmake --build build -j"$(nproc)" --target tavolin

if [ -n "${DISPLAY:-}" ]; then
  exec build/tavolin "$@"
fi

source tools/xvfb.sh
build/tavolin "$@" &
app=$!
win=$(tavolin_wait_window "Tavolin-- by Vennaby") || { echo "Tavolin showed no window" >&2; exit 1; }
sleep 1
shot="$PWD/build/tavolin-window.png"
import -window "$win" "$shot"
kill "$app" 2>/dev/null || true
wait "$app" 2>/dev/null || true
echo "No display: ran under Xvfb. Screenshot of the window: $shot"

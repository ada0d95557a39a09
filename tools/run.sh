#!/usr/bin/env bash
# Installs what is missing, builds Tavolin and starts it. Without a display it
# runs under a private Xvfb, saves a screenshot of the window and stops.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/deps.sh run
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DTAVOLIN_BENCH=OFF >/dev/null
cmake --build build -j"$(nproc)" --target tavolin

if [ -n "${DISPLAY:-}" ]; then
  exec build/tavolin "$@"
fi

source tools/xvfb.sh
build/tavolin "$@" &
app=$!
# A search that meets a window being destroyed ends with an X error: try again.
win=""
for _ in $(seq 1 200); do
  win=$(xdotool search --onlyvisible --name '^Tavolin-- by Vennaby$' 2>/dev/null | head -n 1 || true)
  [ -n "$win" ] && break
  sleep 0.1
done
sleep 1
shot="$PWD/build/tavolin-window.png"
import -window "$win" "$shot"
kill "$app" 2>/dev/null || true
wait "$app" 2>/dev/null || true
echo "No display: ran under Xvfb. Screenshot of the window: $shot"

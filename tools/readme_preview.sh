#!/usr/bin/env bash
# The README's screenshot of the mosaic preview (docs/mosaic-preview.png):
# the real window under a private Xvfb, as the end-to-end tests drive it
# (tests/e2e/lib.sh), "Make from picture..." of the sunset (lomiri-wallpapers)
# with its first choices (every emoji, "Prefer solid emoji", people and
# skin-toned forms left out), taken with import. usage: tools/readme_preview.sh [BUILD]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$here/build}" && pwd)
out=$(mktemp -d)
set -- "$build/tavolin" "$out"
source "$here/tests/e2e/lib.sh"
start_app
grid_box 0
xdotool key --clearmodifiers ctrl+m
dialog_ready "Make from Picture"
xdotool type --delay 10 /usr/share/backgrounds/sunset_by_Aitzol_Berasategi.jpg
xdotool key Return
wait_gone "Make from Picture"
PREVIEW=$(wait_window "Mosaic Preview")
dialog_ready "Mosaic Preview"
# Every emoji, "Prefer solid emoji", people and skin-toned forms left out:
# the preview's first choices, in a fresh settings folder (lib.sh's).
sleep 1.5
import -window "$PREVIEW" "$here/docs/mosaic-preview.png"
xdotool key Escape
wait_gone "Mosaic Preview"
rm -rf "$out"
echo "written: docs/mosaic-preview.png"

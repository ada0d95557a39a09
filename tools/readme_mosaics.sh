#!/usr/bin/env bash
# The README's mosaics of the sunset (lomiri-wallpapers, as bench/likeness.sh
# uses it) from every emoji, with and without "Prefer solid emoji", on a
# light and on a dark chat: docs/solid-{plain,solid}-{light,dark}.png, and
# the 30 by 30 mosaic docs/mosaic-30x30.png, each
# as Save picture draws it at 1x, by the program built in BUILD (default
# build/).
set -euo pipefail
cd "$(dirname "$0")/.."
app=${1:-build}/tavolin
photo=/usr/share/backgrounds/sunset_by_Aitzol_Berasategi.jpg
[ -r "$photo" ] || { echo "needs lomiri-wallpapers (apt-get install lomiri-wallpapers)" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for background in light dark; do
  for kind in plain solid; do
    solid=()
    [ "$kind" = solid ] && solid=(--prefer-solid)
    "$app" --mosaic "$photo" --palette all "${solid[@]}" --background "$background" -o "$work/grid.tvl"
    "$app" --render "$work/grid.tvl" --background "$background" -o "docs/solid-$kind-$background.png"
  done
done
# The 30 by 30 mosaic of every emoji, Prefer solid emoji, people and
# skin-toned forms left out, on a light chat.
"$app" --mosaic "$photo" --size 30x30 --palette all --prefer-solid --without people-body,skin-tones -o "$work/grid.tvl"
"$app" --render "$work/grid.tvl" -o docs/mosaic-30x30.png
echo "written: docs/solid-{plain,solid}-{light,dark}.png, docs/mosaic-30x30.png"

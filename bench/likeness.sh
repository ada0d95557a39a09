#!/usr/bin/env bash
# How close the mosaics come to their photographs (bench/likeness.cpp: the
# distance D beside the best D a slow reference search finds, and the older
# likeness), over three sets of photographs from Debian packages, which the
# project does not ship:
#   lomiri-wallpapers  ten wallpapers (the set the method was tuned on)
#   mate-backgrounds   its nature folder: twelve photographs
#   python3-skimage    scikit-image's test photographs: an astronaut, a
#                      cameraman, a cat, coffee, the Hubble deep field, a
#                      motorcycle, a rocket
# Installs the packages, builds in Release and prints one table a set; with
# --save, writes the README's example (the sunset beside its mosaic) to docs/.
# --no-reference leaves the slow search out. --every-emoji makes the mosaics
# from every emoji, as "Use every emoji" does, with the lightness range of all
# the pictures and a reference that tries each cell's 64 nearest.
# --prefer-solid makes the mosaics as "Prefer solid emoji" does.
# --exact-trials N has the search work out exactly the change of only the N
# candidates of a cell its estimate ranks best (0: of every candidate, as the
# search did before the estimate; the default is the program's). --size CxR
# makes the mosaics (and the reference) at that grid size only. --solid
# runs bench_solid on the same sets instead: what "Prefer solid emoji" does
# to the chosen pictures' detail and to D, at a few weights of it.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/deps.sh test
missing=()
for p in lomiri-wallpapers mate-backgrounds python3-skimage; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  apt-get install -y --no-install-recommends "${missing[@]}" >/dev/null
fi
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DTAVOLIN_CORE_ONLY=OFF -DTAVOLIN_BENCH=ON >/dev/null
bin=bench_likeness
for a in "$@"; do [ "$a" = --solid ] && bin=bench_solid; done
cmake --build build-bench -j"$(nproc)" --target "$bin" >/dev/null
args=() save=()
while [ $# -gt 0 ]; do
  case "$1" in
    --save) save=(--show sunset --out docs) ;;
    --no-reference) args+=(--no-reference) ;;
    --every-emoji) args+=(--every-emoji) ;;
    --prefer-solid) args+=(--prefer-solid) ;;
    --exact-trials|--size) [ $# -ge 2 ] || { echo "$0: $1 takes a value" >&2; exit 2; }
                    args+=("$1" "$2"); shift ;;
    --solid) ;;
    *) echo "usage: $0 [--save] [--no-reference] [--every-emoji] [--prefer-solid] [--exact-trials N] [--size CxR] | --solid" >&2
       exit 2 ;;
  esac
  shift
done
d=/usr/share/backgrounds
lomiri=(
  Bridge_by_Sander_Klootwijk.jpg          # sky
  Dragonfly_by_Bolly.jpg                  # foliage against the sky
  Kleiber_by_Lukas_Baubkus.jpg            # a bird on a tree
  friends_by_Aitzol_Berasategi.jpg        # two dogs
  aitzgorri_by_Aitzol_Berasategi.jpg      # autumn landscape
  life_by_Aitzol_Berasategi.jpg           # forest stream
  picosdeeuropa_by_Aitzol_Berasategi.jpg  # mountains
  sunset_by_Aitzol_Berasategi.jpg         # sunset
  Infinite-Sea_by_Aury88.jpg              # night sky over the sea
  Picture_0B_by_freespace.jpg             # still life
)
s=/usr/lib/python3/dist-packages/skimage/data
skimage=(astronaut.png camera.png chelsea.png coffee.png hubble_deep_field.jpg motorcycle_left.png rocket.jpg)
echo "== lomiri-wallpapers (tuned on)"
if [ "$bin" = bench_solid ]; then args=() save=(); fi
build-bench/bench/$bin "${args[@]}" "${save[@]}" "${lomiri[@]/#/$d/}"
echo "== mate-backgrounds, nature"
build-bench/bench/$bin "${args[@]}" $d/mate/nature/*.jpg
echo "== python3-skimage, test photographs"
build-bench/bench/$bin "${args[@]}" "${skimage[@]/#/$s/}"

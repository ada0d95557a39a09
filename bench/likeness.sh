#!/usr/bin/env bash
# The mosaics' likeness to their photographs (bench/likeness.cpp) over
# photographs from Debian's lomiri-wallpapers package, which the project does
# not ship: a sky, foliage, a bird, dogs, an autumn landscape, a forest
# stream, mountains, a sunset, a night sky and a still life. Installs the
# package, builds in Release and prints the table the README quotes; with
# --save, writes the README's example (the sunset beside its mosaic) to docs/.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/deps.sh test
if ! dpkg -s lomiri-wallpapers >/dev/null 2>&1; then
  apt-get install -y --no-install-recommends lomiri-wallpapers >/dev/null
fi
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DTAVOLIN_CORE_ONLY=OFF -DTAVOLIN_BENCH=ON >/dev/null
cmake --build build-bench -j"$(nproc)" --target bench_likeness >/dev/null
d=/usr/share/backgrounds
photos=(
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
args=()
if [ "${1:-}" = --save ]; then
  args=(--show sunset --out docs)
fi
build-bench/bench/bench_likeness "${args[@]}" "${photos[@]/#/$d/}"

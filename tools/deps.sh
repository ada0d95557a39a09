#!/usr/bin/env bash
# Installs the Debian packages Tavolin needs that are missing.
#   tools/deps.sh run    what building and running the program needs
#   tools/deps.sh test   that, plus what the tests, the fuzzer and the
#                        asset generator need
set -euo pipefail

run_pkgs=(cmake g++ make pkg-config qt6-base-dev libgl-dev
          fonts-dejavu-core fonts-liberation
          xvfb xdotool x11-utils imagemagick)
test_pkgs=("${run_pkgs[@]}" googletest libgtest-dev libbenchmark-dev
           clang libclang-rt-14-dev xclip file
           python3 python3-pil fonts-noto-color-emoji
           dpkg-dev desktop-file-utils appstream
           g++-mingw-w64-x86-64-posix wine64)

case "${1:-run}" in
  run) wanted=("${run_pkgs[@]}") ;;
  test) wanted=("${test_pkgs[@]}") ;;
  *) echo "usage: $0 run|test" >&2; exit 2 ;;
esac

missing=()
for p in "${wanted[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null

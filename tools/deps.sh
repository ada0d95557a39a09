#!/usr/bin/env bash
# Installs the Debian packages Tavolin needs that are missing.
#   tools/deps.sh run       what building and running the program needs
#   tools/deps.sh headless  that, plus a private X server and the screenshot
#                           tools, to run it where there is no display
#   tools/deps.sh test      all that, plus what the tests, the fuzzer, the
#                           asset generator and the Debian package need
# As root it installs them; as another user through sudo, or, without sudo,
# it names what to install and fails.
set -euo pipefail

run_pkgs=(cmake g++ make pkg-config qt6-base-dev libgl-dev
          fonts-dejavu-core fonts-liberation)
# The emoji table is made at build time from Unicode's data, keeping what the
# colour emoji font draws (asked of HarfBuzz's hb-shape); the font draws them,
# their smallest pictures once at build time, packed with zstd.
run_pkgs+=(python3 unicode-data unicode-cldr-core libharfbuzz-bin fonts-noto-color-emoji libzstd-dev)
# Custom emoji may be WebP pictures, which Qt reads through its image
# format plugins.
run_pkgs+=(qt6-image-formats-plugins)
# Saved pictures are PNGs compressed with zlib as their rows are scaled.
run_pkgs+=(zlib1g-dev)
headless_pkgs=(xvfb xdotool x11-utils imagemagick)
test_pkgs=("${run_pkgs[@]}" "${headless_pkgs[@]}" googletest libgtest-dev libbenchmark-dev libjpeg62-turbo-dev
           clang libclang-rt-14-dev xclip file
           python3 python3-pil fonts-noto-color-emoji
           cmark-gfm
           dpkg-dev desktop-file-utils appstream
           debhelper lintian libglib2.0-bin
           g++-mingw-w64-x86-64-posix wine64)
# The accessibility test: a private D-Bus session and the AT-SPI registry,
# walked from Python.
test_pkgs+=(dbus-bin at-spi2-core python3-pyatspi)

case "${1:-run}" in
  run) wanted=("${run_pkgs[@]}") ;;
  headless) wanted=("${run_pkgs[@]}" "${headless_pkgs[@]}") ;;
  test) wanted=("${test_pkgs[@]}") ;;
  *) echo "usage: $0 run|headless|test" >&2; exit 2 ;;
esac

missing=()
for p in "${wanted[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null 2>&1; then
    echo "Missing Debian packages: ${missing[*]}" >&2
    echo "Install them as root, then run this again:" >&2
    echo "  apt-get install ${missing[*]}" >&2
    exit 1
  fi
  sudo="sudo"
fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null

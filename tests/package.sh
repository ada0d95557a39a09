#!/usr/bin/env bash
# Desktop integration: the desktop entry and AppStream metainfo validate, the
# .deb builds with its files, and the packaged program starts and shows its
# window. As root in CI the package is really installed (and removed after);
# elsewhere it is unpacked into a temporary folder and run from there.
# Usage: tests/package.sh BUILD_DIR
set -euo pipefail
src=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "$1" && pwd)
desktop-file-validate "$src/assets/desktop/net.vennaby.Tavolin.desktop"
appstreamcli validate --no-net "$src/assets/desktop/net.vennaby.Tavolin.metainfo.xml"
# The mime type, compiled into a private database, claims *.tvl.
mime=$(mktemp -d)
mkdir -p "$mime/packages"
cp "$src/assets/desktop/net.vennaby.Tavolin.mime.xml" "$mime/packages/"
update-mime-database "$mime" 2>/dev/null
grep -q '^50:application/x-tavolin-grid:\*\.tvl$' "$mime/globs2" || { echo "mime type does not claim *.tvl"; exit 1; }
rm -rf "$mime"

(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls -t "$build"/tavolin_*.deb | head -n 1)
contents=$(dpkg-deb -c "$deb")
for f in ./usr/bin/tavolin ./usr/share/applications/net.vennaby.Tavolin.desktop \
         ./usr/share/metainfo/net.vennaby.Tavolin.metainfo.xml ./usr/share/mime/packages/net.vennaby.Tavolin.xml \
         ./usr/share/icons/hicolor/48x48/apps/net.vennaby.Tavolin.png; do
  grep -q " $f\$" <<<"$contents" || { echo "missing from the package: $f"; exit 1; }
done
dpkg-deb -f "$deb" Depends | grep -q libqt6widgets6 || { echo "package lacks its Qt dependency"; exit 1; }

export TAVOLIN_OWN_XVFB=1
source "$src/tools/xvfb.sh"
work=$(mktemp -d)
installed=no
if [ "${CI:-}" = true ] && [ "$(id -u)" -eq 0 ]; then
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$deb" >/dev/null
  installed=yes
  app=/usr/bin/tavolin
  grep -q 'application/x-tavolin-grid' /usr/share/mime/globs2 || { echo "mime type not registered"; exit 1; }
else
  dpkg-deb -x "$deb" "$work/root"
  app="$work/root/usr/bin/tavolin"
fi
cleanup() {
  kill "${pid:-0}" 2>/dev/null || true
  [ "$installed" = yes ] && DEBIAN_FRONTEND=noninteractive apt-get remove -y -qq tavolin >/dev/null || true
  rm -rf "$work"
  kill "$TAVOLIN_XVFB_PID" 2>/dev/null || true
}
trap cleanup EXIT
printf '1\r\n(Y)\r\n' >"$work/start.tvl"
(cd "$work" && "$app" "$work/start.tvl" >/dev/null 2>&1) &
pid=$!
win=$(tavolin_wait_window "Tavolin-- by Vennaby") || { echo "the packaged program showed no window"; exit 1; }
sleep 0.5
width=$(xwininfo -id "$win" | awk '/Width:/ {print $2}')
[ "$width" = 531 ] || { echo "the file named at start did not load (width $width)"; exit 1; }
echo "package: $(basename "$deb") ($installed installed) starts and shows its window"

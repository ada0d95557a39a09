#!/usr/bin/env bash
# The Debian package, built the Debian way and checked as a user meets it:
#   - the desktop entry and the AppStream metainfo validate, the mime type
#     claims *.tvl;
#   - dpkg-buildpackage -us -uc -b in a temporary copy of the sources, so the
#     tree and its build folders are left as they are;
#   - lintian finds no error and no warning in the source or the packages;
#   - the program is stripped, its debug symbols are in tavolin-dbgsym, the
#     manual page and the icons at every size are shipped;
#   - the package is installed (as root in CI; elsewhere unpacked into a
#     temporary folder, since the machine is shared), the program is started
#     through its desktop entry with `gio launch` and a .tvl file, and shows
#     that file loaded (its output text, through the clipboard) in a window
#     whose WM_CLASS is the entry's StartupWMClass;
#   - the package is purged and none of its files is left.
# Usage: tests/package.sh
set -euo pipefail
src=$(cd "$(dirname "$0")/.." && pwd)
app_id=net.vennaby.Tavolin
fail() { echo "FAIL: $*" >&2; exit 1; }

desktop-file-validate "$src/assets/desktop/$app_id.desktop"
appstreamcli validate --no-net "$src/assets/desktop/$app_id.metainfo.xml"
tmp=$(mktemp -d)
mkdir -p "$tmp/mime/packages"
cp "$src/assets/desktop/$app_id.mime.xml" "$tmp/mime/packages/"
update-mime-database "$tmp/mime" 2>/dev/null
grep -q '^50:application/x-tavolin-grid:\*\.tvl$' "$tmp/mime/globs2" || fail "mime type does not claim *.tvl"

# The sources as a clean clone has them (tracked and new files, nothing
# ignored), built where nothing else lives.
copy="$tmp/tavolin"
mkdir "$copy"
if git -C "$src" rev-parse --git-dir >/dev/null 2>&1; then
  git -C "$src" ls-files -z --cached --others --exclude-standard |
    while IFS= read -r -d '' f; do [ -e "$src/$f" ] && printf '%s\0' "$f"; done |
    tar -C "$src" -c --null -T - | tar -C "$copy" -x
else
  tar -C "$src" -c --exclude='./build*' --exclude='./obj-*' . | tar -C "$copy" -x
fi
jobs=${TAVOLIN_JOBS:-$(nproc)}
(cd "$copy" && dpkg-source -b . >"$tmp/source.log" 2>&1) || { cat "$tmp/source.log"; fail "dpkg-source"; }
(cd "$copy" && DEB_BUILD_OPTIONS="parallel=$jobs" dpkg-buildpackage -us -uc -b >"$tmp/build.log" 2>&1) ||
  { tail -n 40 "$tmp/build.log"; fail "dpkg-buildpackage"; }
version=$(cd "$copy" && dpkg-parsechangelog -S Version)
arch=$(dpkg --print-architecture)
deb="$tmp/tavolin_${version}_${arch}.deb"
dbgsym="$tmp/tavolin-dbgsym_${version}_${arch}.deb"
[ -f "$deb" ] && [ -f "$dbgsym" ] || { ls "$tmp"; fail "the package or its debug symbols package is missing"; }

# lintian exits non-zero on any error or warning; what it overrides is listed
# with its reason in debian/*lintian-overrides.
lintian --fail-on error,warning --show-overrides "$tmp/tavolin_${version}.dsc" \
  "$tmp/tavolin_${version}_${arch}.changes" 2> >(grep -v 'root privileges' >&2) ||
  fail "lintian reports errors or warnings"

contents=$(dpkg-deb -c "$deb")
for f in ./usr/bin/tavolin ./usr/share/man/man1/tavolin.1.gz ./usr/share/doc/tavolin/copyright \
         ./usr/share/doc/tavolin/changelog.gz ./usr/share/applications/$app_id.desktop \
         ./usr/share/metainfo/$app_id.metainfo.xml ./usr/share/mime/packages/$app_id.xml; do
  grep -q " $f\$" <<<"$contents" || fail "missing from the package: $f"
done
for n in 16 22 24 32 48 64 128 256; do
  grep -q " ./usr/share/icons/hicolor/${n}x${n}/apps/$app_id.png\$" <<<"$contents" || fail "no ${n}px icon"
done
dpkg-deb -f "$deb" Depends | grep -q libqt6widgets6 || fail "the package lacks its Qt dependency"
# Stripped, with the debug file for its build id in the dbgsym package.
dpkg-deb -x "$deb" "$tmp/unpacked"
file "$tmp/unpacked/usr/bin/tavolin" | grep -q ', stripped' || fail "the program is not stripped"
build_id=$(readelf -n "$tmp/unpacked/usr/bin/tavolin" | awk '/Build ID:/ {print $3}')
grep -q " ./usr/lib/debug/.build-id/${build_id:0:2}/${build_id:2}.debug\$" <<<"$(dpkg-deb -c "$dbgsym")" ||
  fail "no debug symbols for build id $build_id"

export TAVOLIN_OWN_XVFB=1
source "$src/tools/xvfb.sh"
installed=no
cleanup() {
  [ -n "${pid:-}" ] && kill "$pid" 2>/dev/null || true
  if [ "$installed" = yes ]; then
    DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq -o DPkg::Lock::Timeout=120 tavolin >/dev/null 2>&1 || true
  fi
  rm -rf "$tmp"
  kill "$TAVOLIN_XVFB_PID" 2>/dev/null || true
}
trap cleanup EXIT
if [ "${CI:-}" = true ] && [ "$(id -u)" -eq 0 ]; then
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq -o DPkg::Lock::Timeout=120 "$deb" >/dev/null
  installed=yes
  root=
  grep -q 'application/x-tavolin-grid' /usr/share/mime/globs2 || fail "mime type not registered"
  dpkg -L tavolin >"$tmp/files"
else
  root="$tmp/unpacked"
  export PATH="$root/usr/bin:$PATH"
fi
entry="$root/usr/share/applications/$app_id.desktop"
[ "$(command -v tavolin)" = "$root/usr/bin/tavolin" ] || fail "the entry's tavolin is $(command -v tavolin)"

# A 15-column grid with a thumbs-up in its first cell, opened as a desktop
# opens a file: through the entry's Exec line. The program keeps its settings
# and its unsaved grid in folders of this run's own, so what a user of this
# machine left there changes nothing.
export XDG_CONFIG_HOME="$tmp/config" XDG_STATE_HOME="$tmp/state"
printf '1\r\n(Y)\r\n' >"$tmp/start.tvl"
(cd "$tmp" && gio launch "$entry" "$tmp/start.tvl" >"$tmp/launch.log" 2>&1) || { cat "$tmp/launch.log"; fail "gio launch"; }
win=$(tavolin_wait_window "Tavolin-- by Vennaby") || fail "the installed program showed no window"
pid=$(xdotool getwindowpid "$win")
[ "$(readlink "/proc/$pid/exe")" = "$root/usr/bin/tavolin" ] || fail "the window is not the installed program's"
python3 -c 'import sys; sys.stdout.write("(Y)" + ":)" * 14 + "\r\n" + (":)" * 15 + "\r\n") * 7)' >"$tmp/want"
: >"$tmp/clip"
# The buttons sit in the designed area below the menu bar, 379 pixels high.
sleep 0.5
top=$(( $(xwininfo -id "$win" | awk '/Height:/ {print $2}') - 379 ))
# A window just mapped on a loaded machine may not take the first click:
# Copy to Clipboard. is pressed again until the text arrives (at most 10 s).
for _ in $(seq 20); do
  sleep 0.5
  xdotool mousemove --window "$win" 104 $((356 + top)) click 1   # Copy to Clipboard.
  sleep 0.3
  xclip -o -selection clipboard >"$tmp/clip" 2>/dev/null && cmp -s "$tmp/clip" "$tmp/want" && break
done
cmp "$tmp/clip" "$tmp/want" || fail "the file opened from the launcher is not loaded: $(head -c 80 "$tmp/clip")"
wm_class=$(xprop -id "$win" WM_CLASS | sed -n 's/^WM_CLASS(STRING) = "[^"]*", "\([^"]*\)"$/\1/p')
startup=$(sed -n 's/^StartupWMClass=//p' "$entry")
[ -n "$startup" ] && [ "$wm_class" = "$startup" ] || fail "WM_CLASS '$wm_class' does not match StartupWMClass '$startup'"
kill "$pid"
pid=

if [ "$installed" = yes ]; then
  DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq -o DPkg::Lock::Timeout=120 tavolin >/dev/null
  installed=no
  ! dpkg-query -W -f='${Status}' tavolin 2>/dev/null | grep -q installed || fail "tavolin still installed"
  while IFS= read -r f; do
    [ -d "$f" ] || [ ! -e "$f" ] || fail "left after removal: $f"
  done <"$tmp/files"
  [ ! -e /usr/share/doc/tavolin ] || fail "left after removal: /usr/share/doc/tavolin"
  ! grep -q 'application/x-tavolin-grid' /usr/share/mime/globs2 || fail "mime type still registered"
  echo "package: installed, started from its desktop entry with a file, purged, nothing left"
else
  echo "package: unpacked (not root in CI, so not installed), started from its desktop entry with a file"
fi
echo "package: tavolin_${version}_${arch}.deb and its dbgsym, lintian-clean"

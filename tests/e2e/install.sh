#!/usr/bin/env bash
# The installed program: `cmake --install` into a temporary prefix (and staged
# with DESTDIR) gives a tree that works on its own, even moved elsewhere: the
# program finds its libraries and format libraries through paths relative to
# itself and shows the installed demo pictures; the manual page reads and names
# every option of --help; the desktop entries validate; the icon theme, the
# XScreenSaver hack description and the xsecurelock module are where their
# readers look. Skipped (77) when a tool it needs is missing.
# Usage: install.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
for tool in man desktop-file-validate identify readelf; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

# A staged install lands under DESTDIR with the prefix inside it.
DESTDIR="$work/stage" cmake --install "$build" --prefix /opt/mirovane >"$work/stage.log"
[ -x "$work/stage/opt/mirovane/bin/mirovane" ] || fail "DESTDIR install has no bin/mirovane"
grep -q "$work/stage/opt/mirovane/lib/mirovane/saver_mirovane" "$work/stage.log" || fail "no saver module staged"
grep -q 'exec "$here/../../bin/mirovane" --root' "$work/stage/opt/mirovane/lib/mirovane/saver_mirovane" ||
  fail "the saver module does not run the installed program"

# A plain install, then moved: nothing may point back at the build tree or at
# the prefix it was installed to.
cmake --install "$build" --prefix "$work/first" >/dev/null
mv "$work/first" "$work/p"
p="$work/p"
for f in bin/mirovane lib/mirovane/libmirovane_platform.so lib/mirovane/GIFLIB16.DLL lib/mirovane/JPGLIB16.DLL \
         share/mirovane/demo/lake.jpg share/man/man6/mirovane.6 share/applications/mirovane.desktop \
         share/applications/screensavers/mirovane.desktop share/xscreensaver/config/mirovane.xml; do
  [ -e "$p/$f" ] || fail "$f is not installed"
done
[ "$(readelf -d "$p/bin/mirovane" | sed -n 's/.*R[UN]*PATH.*\[\(.*\)\]/\1/p')" = '$ORIGIN/../lib/mirovane' ] ||
  fail "bin/mirovane's run path: $(readelf -d "$p/bin/mirovane" | grep PATH)"
for lib in "$p"/lib/mirovane/*; do
  [ "${lib##*/}" = saver_mirovane ] && continue
  if readelf -d "$lib" | grep PATH | grep -q "$build"; then fail "${lib##*/} names the build tree"; fi
done
"$p/bin/mirovane" --version | grep -q '^mirovane ' || fail "the installed program does not run"

# The demo from the installed files only: each picture shown by None at the
# centre for a second, with the libraries found through the empty LibraryPath.
mkdir "$work/home"
{
  printf '[Mirovane]\r\nLibraryPath = \r\n'
  for picture in "$p"/share/mirovane/demo/*; do printf 'Image=%s,7,1,1,\r\n' "$picture"; done
} >"$work/home/MIROVANE.INI"
count=$(ls "$p"/share/mirovane/demo | wc -l)
[ "$count" -ge 5 ] || fail "only $count demo pictures installed"
(cd "$work" && env -u LD_LIBRARY_PATH "$p/bin/mirovane" --headless --windows-dir "$work/home" \
  --run-ms $((count * 1500 + 500)) --frames "$work/frames:250" /s) || fail "the installed demo run failed"
# Every picture leaves frames of its own: count the distinct frames that are not
# all black.
shown=$(identify -format '%[fx:maxima] %#\n' "$work"/frames/*.png | awk '$1 > 0 { print $2 }' | sort -u | wc -l)
[ "$shown" -ge "$count" ] || fail "$shown distinct pictures shown of $count"
echo "demo: $count pictures shown from the installed files"

# The manual page formats without complaint and names every option of --help.
MANWIDTH=80 man --warnings -l "$p/share/man/man6/mirovane.6" >"$work/man.txt" 2>"$work/man.err"
[ ! -s "$work/man.err" ] || { cat "$work/man.err"; fail "man reports problems"; }
grep -q '^NAME' "$work/man.txt" || fail "the manual page has no NAME section"
for option in $("$p/bin/mirovane" --help | grep -o '^  --[a-z-]*'); do
  grep -q -- "$option" "$work/man.txt" || fail "the manual page does not name $option"
done

desktop-file-validate "$p/share/applications/mirovane.desktop" "$p/share/applications/screensavers/mirovane.desktop" |
  { ! grep -i error; } || fail "desktop-file-validate"
grep -q '^Exec=mirovane /c$' "$p/share/applications/mirovane.desktop" || fail "the desktop entry does not open /c"
for size in 16 22 24 32 48 64 128 256; do
  icon="$p/share/icons/hicolor/${size}x${size}/apps/mirovane.png"
  [ "$(identify -format '%wx%h' "$icon" 2>/dev/null)" = "${size}x${size}" ] || fail "no ${size}x${size} icon"
done
grep -q '<command arg="--root"/>' "$p/share/xscreensaver/config/mirovane.xml" || fail "the hack description"
echo "installed tree complete"

#!/usr/bin/env bash
# End to end on a real display: the program under Xvfb with the SDL backend
# covers the screen with its window, shows a picture, and exits with 0 when a
# key is pressed or the wheel turned; with a password, Alt+F4 and the wheel do
# not end it, SIGTERM does. Skipped (77) when Xvfb, xdotool or ImageMagick is missing.
# Usage: sdl_show.sh PROGRAM
set -euo pipefail
program=$1
# The display, the work folder and the clean-up are display.sh's.
tools=
program_pid=
source "$(dirname "$0")/display.sh"

# Starts the saver and waits for its window; sets program_pid and window.
start_saver() {
  "$program" --windows-dir "$work" /s >"$work/out.log" 2>&1 &
  program_pid=$!
  window=
  for _ in $(seq 100); do
    window=$(xdotool search --onlyvisible --name 'Screen Saver.Mirovane' 2>/dev/null | head -n1 || true)
    [ -n "$window" ] && break
    sleep 0.05
  done
  [ -n "$window" ] || { echo "no saver window appeared"; cat "$work/out.log"; exit 1; }
}

# Waits up to 5 s for the saver to end with 0.
expect_end() {
  for _ in $(seq 100); do
    kill -0 "$program_pid" 2>/dev/null || break
    sleep 0.05
  done
  if kill -0 "$program_pid" 2>/dev/null; then echo "$1 did not end the saver"; exit 1; fi
  set +e
  wait "$program_pid"
  local code=$?
  set -e
  program_pid=
  [ "$code" -eq 0 ] || { echo "$1: exit code $code"; cat "$work/out.log"; exit 1; }
  echo "ended with 0 on $1"
}

# One orange picture, shown at once (None), centred, for a minute.
convert -size 200x100 xc:'#ff8000' BMP3:"$work/orange.bmp"
printf '[Mirovane]\r\nImage=%s,7,60,1,\r\n' "$work/orange.bmp" >"$work/MIROVANE.INI"

start=$(date +%s%N)
start_saver
echo "window mapped after $(( ($(date +%s%N) - start) / 1000000 )) ms"
geometry=$(xdotool getwindowgeometry "$window" | tr -d ' ')
echo "$geometry"
echo "$geometry" | grep -q 'Position:0,0' || { echo "the window is not at the screen's corner"; exit 1; }
echo "$geometry" | grep -q 'Geometry:800x600' || { echo "the window does not cover the screen"; exit 1; }
# The saver's class names the program's icon, which the window carries (the
# largest image of the .ico file).
if command -v xprop >/dev/null; then
  xprop -id "$window" _NET_WM_ICON | grep -q 'Icon (32 x 32)' || { echo "the window has no 32 x 32 icon"; exit 1; }
  echo "icon set"
fi

pixel() { convert "$work/shot.png" -format "%[hex:p{$1,$2}]" info: | cut -c1-6; }
shown=
for _ in $(seq 50); do
  import -window root "$work/shot.png"
  if [ "$(pixel 400 300)" = "FF8000" ]; then shown=yes; break; fi
  sleep 0.1
done
[ -n "$shown" ] || { echo "the picture never showed; centre pixel $(pixel 400 300)"; exit 1; }
echo "picture shown after $(( ($(date +%s%N) - start) / 1000000 )) ms"
for p in "299 249" "501 351" "0 0" "799 599"; do
  set -- $p
  [ "$(pixel "$1" "$2")" = "000000" ] || { echo "pixel $1,$2 should be black: $(pixel "$1" "$2")"; exit 1; }
done
[ "$(pixel 300 250)" = "FF8000" ] && [ "$(pixel 499 349)" = "FF8000" ] || { echo "the picture is not centred"; exit 1; }

xdotool key --window "$window" a
expect_end "a key"

# The wheel ends the show like a click.
start_saver
sleep 0.3
xdotool click --window "$window" 5
expect_end "the wheel"

# With a password, Alt+F4 and the wheel ask for it (the show goes on while no
# password has been typed); only a signal, the program's own end, closes it.
printf '[ScreenSaver]\r\nPassword=K\r\n[Screen Saver.Mirovane]\r\nPWProtected=1\r\n' >"$work/CONTROL.INI"
start_saver
sleep 0.3
xdotool key --window "$window" alt+F4
xdotool click --window "$window" 4
sleep 1
kill -0 "$program_pid" 2>/dev/null || { echo "Alt+F4 or the wheel ended a protected show"; cat "$work/out.log"; exit 1; }
echo "Alt+F4 and the wheel left the protected show running"
kill -TERM "$program_pid"
expect_end "SIGTERM"

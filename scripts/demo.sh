#!/usr/bin/env bash
# Installs the dependencies, builds the program and its format libraries (no
# tests, no benchmarks) in build-demo/, and shows the demo pictures in demo/:
# full screen on the display when there is one (any key, click or mouse move
# ends it), otherwise as the frames of a headless run through the whole list,
# every effect once.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
bash scripts/install-deps.sh
build="$root/build-demo"
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMIROVANE_TESTS=OFF -DMIROVANE_BENCH=OFF
cmake --build "$build" -j "$(nproc)"

# The demo's own configuration directory, with a list naming the pictures by
# their full paths: five formats and depths, every one of the seventeen effects
# once, every placement.
home="$build/demo-home"
mkdir -p "$home"
pictures="$root/demo"
{
  printf ';Mirovane demo configuration\r\n;\r\n[Mirovane]\r\n'
  printf 'LastOpenPath = %s/\r\nDefaultEffect = 10\r\nDefaultDuration = 10\r\n' "$pictures"
  printf 'DefaultFirst = 0\r\nDefaultSound = 1\r\nLibraryPath = \r\n'
  # Image=file,effect,seconds,flags,sound, one line for each row of the effect
  # table (0 Anonymous, 1 Bounce, 2 Chaos and Order, 3 Horizontal Split,
  # 4 Interlace One, 5 Interlace Two, 6 Interlace Three, 7 None, 8 Plummet,
  # 9 Quadrants, 10 Random Effect, 11 Raster, 12 Sandstorm, 13 Tile,
  # 14 Vertical Split, 15 Wipe in from Left, 16 Wipe in from Right); placement
  # in the low bits (0 random, 1 centre, 2 upper left, 3 lower left, 4 upper
  # right, 5 lower right, 6 following previous), 256 for the effect's own cue.
  effect=0
  for entry in hills.bmp,257 plasma.gif,1 sunset.png,256 lake.jpg,5 plasma.gif,262 \
               swirl.pcx,258 hills.bmp,1 sunset.png,259 lake.jpg,4 plasma.gif,6 \
               hills.bmp,256 swirl.pcx,3 plasma.gif,257 lake.jpg,2 sunset.png,5 \
               hills.bmp,1 plasma.gif,260; do
    printf 'Image=%s/%s,%d,2,%d,\r\n' "$pictures" "${entry%,*}" "$effect" "${entry#*,}"
    effect=$((effect + 1))
  done
} > "$home/MIROVANE.INI"

if [ -n "${DISPLAY:-}" ] && xdotool getdisplaygeometry >/dev/null 2>&1; then
  exec "$build/mirovane" --windows-dir "$home" /s
fi

frames="$build/demo-frames"
rm -rf "$frames"
"$build/mirovane" --headless --windows-dir "$home" --run-ms 240000 --frames "$frames:250" /s
echo "No display: the first four minutes of the show, the whole list, are in $frames"
echo "($(ls "$frames" | wc -l) frames of 640 x 480, one every 250 ms, named by their time in ms)."

#!/usr/bin/env bash
# Installs the dependencies, builds the program and its format libraries (no
# tests, no benchmarks) in build-demo/, and shows the demo pictures in demo/:
# full screen on the display when there is one (any key, click or mouse move
# ends it), otherwise as the frames of a headless run of 30 seconds.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
bash scripts/install-deps.sh
build="$root/build-demo"
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMIROVANE_TESTS=OFF -DMIROVANE_BENCH=OFF
cmake --build "$build" -j "$(nproc)"

# The demo's own configuration directory, with a list naming the pictures by
# their full paths: five formats and depths, five effects, five placements.
home="$build/demo-home"
mkdir -p "$home"
pictures="$root/demo"
{
  printf ';Mirovane demo configuration\r\n;\r\n[Mirovane]\r\n'
  printf 'LastOpenPath = %s/\r\nDefaultEffect = 10\r\nDefaultDuration = 10\r\n' "$pictures"
  printf 'DefaultFirst = 0\r\nDefaultSound = 1\r\nLibraryPath = \r\n'
  # Image=file,effect,seconds,flags,sound: effects 15 Wipe in from Left,
  # 16 Wipe in from Right, 10 Random Effect, 7 None, 12 Sandstorm; placement
  # in the low bits (1 centre, 2 upper left, 0 random, 5 lower right,
  # 6 following previous), 256 for the effect's own sound cue.
  printf 'Image=%s/hills.bmp,15,4,257,\r\n' "$pictures"
  printf 'Image=%s/plasma.gif,16,4,2,\r\n' "$pictures"
  printf 'Image=%s/sunset.png,10,4,256,\r\n' "$pictures"
  printf 'Image=%s/lake.jpg,7,4,5,\r\n' "$pictures"
  printf 'Image=%s/swirl.pcx,12,4,262,\r\n' "$pictures"
} > "$home/MIROVANE.INI"

if [ -n "${DISPLAY:-}" ] && xdotool getdisplaygeometry >/dev/null 2>&1; then
  exec "$build/mirovane" --windows-dir "$home" /s
fi

frames="$build/demo-frames"
rm -rf "$frames"
"$build/mirovane" --headless --windows-dir "$home" --run-ms 30000 --frames "$frames:100" /s
echo "No display: the first 30 seconds of the show are in $frames"
echo "($(ls "$frames" | wc -l) frames of 640 x 480, one every 100 ms, named by their time in ms)."

#!/usr/bin/env bash
# End to end without a display: a headless run with --frames and --input writes
# the frames of the show until a scripted key ends it, and they show what the
# saver drew at their times. Skipped (77) without ImageMagick.
# Usage: headless_frames.sh PROGRAM
set -euo pipefail
program=$1
command -v convert >/dev/null || { echo "skipped: ImageMagick is not installed"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# An orange picture shown at once (None) for one second, centred; then a green
# one wiped in from the left, placed upper left (32 pixels in). The key at 2500 ms ends it.
convert -size 40x30 xc:'#ff8000' BMP3:"$work/orange.bmp"
convert -size 20x10 xc:'#00c000' PNG24:"$work/green.png"
printf '[Mirovane]\r\nImage=%s,7,1,1,\r\nImage=%s,15,5,2,\r\n' "$work/orange.bmp" "$work/green.png" >"$work/MIROVANE.INI"
printf '# time key\n2500 key Space\n' >"$work/input.txt"

set +e
"$program" --headless --screen 320x200 --clock 1000000000 --windows-dir "$work" \
  --frames "$work/frames:100" --input "$work/input.txt" --run-ms 10000 /s
code=$?
set -e
[ "$code" -eq 0 ] || { echo "exit code $code"; exit 1; }

frames=$(ls "$work/frames" | wc -l)
[ "$frames" -eq 25 ] || { echo "expected 25 frames (0 to 2400 ms), found $frames"; ls "$work/frames"; exit 1; }
[ -f "$work/frames/00002400.png" ] && [ ! -f "$work/frames/00002500.png" ] || { echo "frames do not end at the key"; exit 1; }

pixel() { convert "$work/frames/$1.png" -format "%[hex:p{$2,$3}]" info: | cut -c1-6; }
expect() {
  local got
  got=$(pixel "$1" "$2" "$3")
  [ "$got" = "$4" ] || { echo "frame $1 pixel $2,$3: expected $4, found $got"; exit 1; }
}
expect 00000000 160 100 000000    # black before the first tick
expect 00000500 160 100 FF8000    # the orange picture, centred
expect 00000500 140 85 FF8000
expect 00000500 139 85 000000
expect 00000500 180 115 000000
expect 00002400 32 32 00C000      # the green one at the upper left
expect 00002400 51 41 00C000
expect 00002400 31 32 000000
expect 00002400 52 41 000000
expect 00002400 160 100 000000    # the orange one blacked out
# The same run again gives the same frames to the byte.
"$program" --headless --screen 320x200 --clock 1000000000 --windows-dir "$work" \
  --frames "$work/again:100" --input "$work/input.txt" --run-ms 10000 /s
cmp "$work/frames/00001700.png" "$work/again/00001700.png"
# A bad option: a message on stderr and exit status 2; a bad script names its line.
set +e
"$program" --headless --frames "$work/x:0" /s 2>"$work/err.txt"
code=$?
printf '10 key Nokey\n' >"$work/bad.txt"
"$program" --headless --input "$work/bad.txt" /s 2>"$work/err2.txt"
code2=$?
set -e
[ "$code" -eq 2 ] && grep -q -- "--frames wants" "$work/err.txt" || { echo "bad option: exit $code"; cat "$work/err.txt"; exit 1; }
[ "$code2" -eq 2 ] && grep -q "line 1: unknown key" "$work/err2.txt" || { echo "bad script: exit $code2"; cat "$work/err2.txt"; exit 1; }
echo "25 frames, as drawn"

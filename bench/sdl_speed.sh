#!/usr/bin/env bash
# The SDL backend's speed on a virtual display (Xvfb, 3840 x 2160 unless
# SCREEN=WxH says otherwise), each figure beside its floor or goal:
# - start to first picture: from start until the middle of the screen shows the
#   picture, for the saver and, in the same run, for a bare SDL program
#   (bench/bare_sdl.c, built here) that loads, blits and shows the same picture;
#   goal: the saver within 1.2 times the bare program (medians of 5 runs each);
# - the saver's processor share while a picture waits, and while the wipes run
#   on a 24-bit picture 64 pixels smaller than the screen on each axis; goal
#   for the effects: under 15% of one core.
# Usage: bench/sdl_speed.sh [PROGRAM]   (default build/mirovane)
set -euo pipefail
cd "$(dirname "$0")/.."
program=$(realpath "${1:-build/mirovane}")
seconds=${MEASURE_SECONDS:-20}
screen=${SCREEN:-3840x2160}
width=${screen%x*}
height=${screen#*x}
work=$(mktemp -d)
xvfb_pid=
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

bare="$work/bare_sdl"
# shellcheck disable=SC2046
cc -O2 -o "$bare" bench/bare_sdl.c $(pkg-config --cflags --libs sdl2 SDL2_image x11)

exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 "${width}x${height}x24" -br -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
export DISPLAY=":$(head -n1 "$work/display")"
demo=$(pwd)/demo

# Milliseconds from starting the command until the middle of the screen is no
# longer black; the command is then ended and the screen is black again.
first_picture() {
  local t0 t1 pid
  t0=$(date +%s%N)
  "$@" &
  pid=$!
  "$bare" --watch || echo "no picture in the middle of the screen: $*" >&2
  t1=$(date +%s%N)
  kill -TERM "$pid"
  wait "$pid" || true
  sleep 0.3
  echo $(((t1 - t0) / 1000000))
}
median() { printf '%s\n' "$@" | sort -n | sed -n "$((($# + 1) / 2))p"; }

mkdir -p "$work/start"
printf '[Mirovane]\r\nImage=%s/lake.jpg,7,60,1,\r\n' "$demo" >"$work/start/MIROVANE.INI"
saver=() bare_times=()
for _ in 1 2 3 4 5; do
  saver+=("$(first_picture "$program" --windows-dir "$work/start" /s)")
  bare_times+=("$(first_picture "$bare" "$demo/lake.jpg")")
done
saver_median=$(median "${saver[@]}")
bare_median=$(median "${bare_times[@]}")
echo "screen ${width}x${height}"
echo "start to first picture (ms, 5 runs): saver ${saver[*]}; bare SDL ${bare_times[*]}"
echo "  medians: saver $saver_median ms, bare SDL $bare_median ms, ratio $(echo "scale=2; $saver_median / $bare_median" | bc) (goal: at most 1.2)"

# Processor share of the program over `seconds`, measured from /proc.
share() {
  local home=$1 pid t0 t1 s0 s1
  "$program" --windows-dir "$home" /s &
  pid=$!
  sleep 3
  t0=$(awk '{print $14 + $15}' "/proc/$pid/stat"); s0=$(date +%s%N)
  sleep "$seconds"
  t1=$(awk '{print $14 + $15}' "/proc/$pid/stat"); s1=$(date +%s%N)
  kill -TERM "$pid"
  wait "$pid" || true
  echo "scale=2; ($t1 - $t0) * 100 * 1000000000 / $(getconf CLK_TCK) / ($s1 - $s0)" | bc
}

mkdir -p "$work/wait" "$work/effects"
"$bare" --write $((width - 64)) $((height - 64)) "$work/effects/picture.bmp"
printf '[Mirovane]\r\nImage=%s/lake.jpg,7,600,1,\r\n' "$demo" >"$work/wait/MIROVANE.INI"
# No display time: the show is always in a wipe's Appear or Disappear.
printf '[Mirovane]\r\nImage=%s,15,0,1,\r\nImage=%s,16,0,1,\r\n' "$work/effects/picture.bmp" \
  "$work/effects/picture.bmp" >"$work/effects/MIROVANE.INI"
echo "Wait phase:      $(share "$work/wait")% of one core"
echo "effects running: $(share "$work/effects")% of one core (goal: under 15)"

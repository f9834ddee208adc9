#!/usr/bin/env bash
# The SDL backend's speed on a 1920 x 1080 virtual display (Xvfb): how long
# from start until the saver window is on the screen, and the processor time the
# running show takes while a picture waits and while effects run.
# Usage: bench/sdl_speed.sh [PROGRAM]   (default build/mirovane)
set -euo pipefail
cd "$(dirname "$0")/.."
program=$(realpath "${1:-build/mirovane}")
seconds=${MEASURE_SECONDS:-20}
work=$(mktemp -d)
xvfb_pid=
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
export DISPLAY=":$(head -n1 "$work/display")"
demo=$(pwd)/demo

# Start to first frame: the window is mapped and shown as it is erased, at the
# first look at the queue after creation.
mkdir -p "$work/start"
printf '[Mirovane]\r\nImage=%s/lake.jpg,7,60,1,\r\n' "$demo" >"$work/start/MIROVANE.INI"
times=()
for _ in 1 2 3 4 5; do
  t0=$(date +%s%N)
  "$program" --windows-dir "$work/start" /s &
  pid=$!
  until xdotool search --onlyvisible --name 'Screen Saver.Mirovane' >/dev/null 2>&1; do sleep 0.002; done
  times+=($(( ($(date +%s%N) - t0) / 1000000 )))
  kill -TERM "$pid"
  wait "$pid" || true
done
sorted=$(printf '%s\n' "${times[@]}" | sort -n | tr '\n' ' ')
echo "start to first frame (ms, 5 runs): $sorted"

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
printf '[Mirovane]\r\nImage=%s/lake.jpg,7,600,1,\r\n' "$demo" >"$work/wait/MIROVANE.INI"
# No display time: the show is always in an effect's Appear or Disappear.
printf '[Mirovane]\r\nImage=%s/lake.jpg,15,0,1,\r\nImage=%s/sunset.png,16,0,1,\r\nImage=%s/hills.bmp,10,0,1,\r\n' \
  "$demo" "$demo" "$demo" >"$work/effects/MIROVANE.INI"
echo "Wait phase:      $(share "$work/wait")% of one core"
echo "effects running: $(share "$work/effects")% of one core"

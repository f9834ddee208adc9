#!/usr/bin/env bash
# Failures a user meets on a real machine end with one clear line, and a run
# that nothing can end does not race: no display at all, a daemon's window id
# that names no window, and a headless show without an end.
# Usage: clear_failures.sh PROGRAM
set -euo pipefail
program=$1
# A sanitized build reports leaks at exit; those of the system libraries that
# SDL opens are not the program's.
export LSAN_OPTIONS="suppressions=$(cd "$(dirname "$0")" && pwd)/lsan.supp:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
work=$(mktemp -d)
xvfb=
daemon=
cleanup() {
  [ -n "$daemon" ] && kill "$daemon" 2>/dev/null
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "$*"; exit 1; }

# Expects exit status $1 and one line on standard error holding $2.
expect_one_line() {
  local want=$1 text=$2
  shift 2
  set +e
  timeout 20 "$@" 2>"$work/err" >/dev/null
  local code=$?
  set -e
  [ "$code" -eq "$want" ] || fail "$*: exit $code, expected $want; said: $(cat "$work/err")"
  [ "$(wc -l <"$work/err")" -eq 1 ] || fail "$*: expected one line, said: $(cat "$work/err")"
  grep -qF -- "$text" "$work/err" || fail "$*: expected \"$text\", said: $(cat "$work/err")"
}

# No display: SDL's off-screen drivers are no display to show a saver on.
expect_one_line 1 "cannot open a display" env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER \
  "$program" --windows-dir "$work" /s
grep -qF -- "--headless runs without one" "$work/err" || fail "no hint at --headless: $(cat "$work/err")"

# Without a display's help the run keeps real time: 1.5 s give about 1.5 s of
# frames, and SIGTERM ends it cleanly.
"$program" --headless --windows-dir "$work" --frames "$work/frames:250" /s 2>/dev/null &
pid=$!
sleep 1.5
last=$(ls "$work/frames" | tail -n 1)
kill -TERM "$pid"
set +e
wait "$pid"
code=$?
set -e
[ "$code" -eq 0 ] || fail "SIGTERM: exit $code"
[ "$((10#${last%.png}))" -le 3000 ] || fail "the clock raced to $last"
[ "$((10#${last%.png}))" -ge 500 ] || fail "the clock stood still at $last"

# A window id that names no window: one line, not an X error dump.
command -v Xvfb >/dev/null || { echo "skipped the window id: Xvfb is not installed"; exit 0; }
display=:$((90 + RANDOM % 400))
Xvfb "$display" -screen 0 320x240x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X${display#:}" ] && break; sleep 0.1; done
expect_one_line 1 "--window-id 0x7fffff0: the display has no such window" env DISPLAY="$display" \
  "$program" --windows-dir "$work" --window-id 0x7fffff0

# The daemon's window going away ends the program, without asking and with 0
# (xev stands in for the daemon and its window).
command -v xev >/dev/null || { echo "skipped the daemon's window: xev is not installed"; exit 0; }
DISPLAY="$display" xev -geometry 160x120 -name "daemon-$$" >/dev/null 2>&1 &
daemon=$!
window=
for _ in $(seq 50); do
  window=$(DISPLAY="$display" xdotool search --name "daemon-$$" 2>/dev/null | head -n1 || true)
  [ -n "$window" ] && break
  sleep 0.1
done
[ -n "$window" ] || fail "the stand-in daemon's window did not appear"
DISPLAY="$display" "$program" --windows-dir "$work" --window-id "$window" 2>/dev/null &
pid=$!
sleep 1
kill -0 "$pid" 2>/dev/null || fail "the show in the daemon's window ended by itself"
kill "$daemon"
daemon=
for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$pid" 2>/dev/null && { kill -TERM "$pid"; fail "the show outlived the daemon's window"; }
set +e
wait "$pid"
code=$?
set -e
[ "$code" -eq 0 ] || fail "the daemon's window going away: exit $code"
echo "all clear"

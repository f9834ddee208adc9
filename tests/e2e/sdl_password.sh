#!/usr/bin/env bash
# End to end on a real display, with password protection on: a key brings the
# password prompt over the full-screen saver window, focused; a wrong password
# keeps the saver, the right one typed with xdotool ends it with 0. With a
# window manager named as the second argument, the same under that manager.
# Skipped (77) when Xvfb, xdotool, ImageMagick or the window manager is missing.
# Usage: sdl_password.sh PROGRAM [WINDOW-MANAGER]
set -euo pipefail
program=$1
manager=${2:-}
tools=$manager
source "$(dirname "$0")/display.sh"
program_pid=
if [ -n "$manager" ]; then
  "$manager" >"$work/manager.log" 2>&1 &
  pids+=($!)
  sleep 1
fi

# The password "sesame", stored in its encoded form.
printf '[ScreenSaver]\r\nPassword=%s\r\n[Screen Saver.Mirovane]\r\nPWProtected=1\r\n' "#p5f'j" >"$work/CONTROL.INI"
convert -size 200x100 xc:'#ff8000' BMP3:"$work/orange.bmp"
printf '[Mirovane]\r\nImage=%s,7,60,1,\r\n' "$work/orange.bmp" >"$work/MIROVANE.INI"

"$program" --windows-dir "$work" /s >"$work/out.log" 2>&1 &
program_pid=$!
saver=
for _ in $(seq 100); do
  saver=$(xdotool search --onlyvisible --name 'Screen Saver.Mirovane' 2>/dev/null | head -n1 || true)
  [ -n "$saver" ] && break
  sleep 0.05
done
[ -n "$saver" ] || { echo "no saver window appeared"; cat "$work/out.log"; exit 1; }
sleep 0.5

# A real key press (XTEST) on the focused saver window; one sent to a window
# directly comes without its release, and repeats.
xdotool key a
prompt=
for _ in $(seq 100); do
  prompt=$(xdotool search --onlyvisible --name '^Screen Saver Password$' 2>/dev/null | head -n1 || true)
  [ -n "$prompt" ] && break
  sleep 0.05
done
[ -n "$prompt" ] || { echo "no password prompt appeared"; cat "$work/out.log"; exit 1; }
sleep 0.5
import -window root "$work/prompt.png"
[ -n "${MIROVANE_SCREENSHOT:-}" ] && cp "$work/prompt.png" "$MIROVANE_SCREENSHOT"
# The prompt is on top: the middle of its client area shows the dialog's grey,
# not the saver's black.
eval "$(xdotool getwindowgeometry --shell "$prompt")"
cx=$((X + WIDTH / 2)); cy=$((Y + 4))
colour=$(convert "$work/prompt.png" -format "%[hex:p{$cx,$cy}]" info: | cut -c1-6)
[ "$colour" = "C0C0C0" ] || { echo "the prompt is not on top: $colour at $cx,$cy"; exit 1; }
focused=$(xdotool getwindowfocus 2>/dev/null || true)
[ "$focused" = "$prompt" ] || echo "note: the X focus is on window $focused, the prompt is $prompt"
echo "prompt shown on top of the saver"

# Waits until a window of this title is (or, with "gone", is no longer) shown.
wait_for() {
  for _ in $(seq 100); do
    found=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n1 || true)
    if [ "${2:-}" = gone ]; then [ -z "$found" ] && return 0; else [ -n "$found" ] && return 0; fi
    sleep 0.05
  done
  return 1
}
xdotool type --delay 50 wrong
xdotool key Return
wait_for Message || { echo "a wrong password showed no message"; exit 1; }
sleep 0.3
kill -0 "$program_pid" 2>/dev/null || { echo "a wrong password ended the saver"; exit 1; }
xdotool key Return   # closes the message
wait_for Message gone || { echo "Enter did not close the message"; exit 1; }
sleep 0.3
xdotool type --delay 50 sesame
xdotool key Return
for _ in $(seq 100); do
  kill -0 "$program_pid" 2>/dev/null || break
  sleep 0.05
done
if kill -0 "$program_pid" 2>/dev/null; then
  echo "the right password did not end the saver; the X focus is on \"$(xdotool getwindowfocus getwindowname 2>/dev/null || true)\""
  [ -n "${MIROVANE_SCREENSHOT:-}" ] && import -window root "$MIROVANE_SCREENSHOT"
  exit 1
fi
set +e
wait "$program_pid"
code=$?
set -e
program_pid=
[ "$code" -eq 0 ] || { echo "exit code $code"; cat "$work/out.log"; exit 1; }
echo "ended with 0 after the password"

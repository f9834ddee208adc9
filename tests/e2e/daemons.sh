#!/usr/bin/env bash
# End to end under the real screen-saver daemons on Xvfb, with the program as
# installed. XScreenSaver: Mirovane is one of its hacks, named in the daemon's
# configuration as a user would. Asked to blank, the daemon runs it full screen
# and a picture shows; asked to stop, it ends the program at once with exit
# status 0 and nothing of it left running, password protection on or not (the
# daemon's own lock is what guards its screen). The daemon's settings run it in
# their preview, where the show takes the preview window's size, and end it when
# they close. xsecurelock: Mirovane is its saver module and draws into the window
# it names; xsecurelock's end (SIGTERM) ends it with 0. Unlocking by password
# cannot be done here (no password of the test's user can pass PAM), so
# xsecurelock is ended with SIGTERM, which is what it sends its saver on unlock.
# The daemons run no hack as root, so as root the test makes an unprivileged
# user of its own for them. Skipped (77) when XScreenSaver, Xvfb or a tool is
# missing; the xsecurelock part is left out when xsecurelock is.
# Usage: daemons.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
for tool in Xvfb xscreensaver xscreensaver-command xscreensaver-settings xdotool import convert xwininfo setpriv; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done
export LSAN_OPTIONS="suppressions=$(cd "$(dirname "$0")" && pwd)/lsan.supp:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"

user=$(id -un)
if [ "$(id -u)" -eq 0 ]; then
  user=mirovane-e2e
  id "$user" >/dev/null 2>&1 || useradd --system --no-create-home --shell /usr/sbin/nologin "$user" 2>/dev/null ||
    id "$user" >/dev/null 2>&1 || { echo "cannot make the user $user"; exit 1; }
fi
# The prefix that runs a command as that user (in place, so a background job's
# pid is the command's own).
as_user=(env)
[ "$(id -u)" -ne 0 ] || as_user=(setpriv --reuid="$(id -u "$user")" --regid="$(id -g "$user")" --init-groups env)

work=$(mktemp -d)
chmod 755 "$work"
xvfb_pid=
daemon_pid=
settings_pid=
locker_pid=
cleanup() {
  [ -n "$locker_pid" ] && kill "$locker_pid" 2>/dev/null || true
  [ -n "$settings_pid" ] && kill "$settings_pid" 2>/dev/null || true
  [ -n "$daemon_pid" ] && kill "$daemon_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*"
  echo "--- daemon log"; tail -n 30 "$work/daemon.log" 2>/dev/null || true
  exit 1
}
# Waits up to $1 tenths of a second for the command after it to succeed.
wait_for() {
  local tenths=$1
  shift
  for _ in $(seq "$tenths"); do "$@" && return 0; sleep 0.1; done
  return 1
}

# The program as installed, where the daemon's user can read it.
cmake --install "$build" --prefix "$work/p" >/dev/null
program="$work/p/bin/mirovane"
# On deactivation the daemon's graphics process sends the hack SIGTERM and exits
# without collecting its status, so the daemons are given a small shell that runs
# the program, passes the signal on, and writes down its pid, its exit status
# and whether it ended after the signal.
mkdir "$work/run"
make_recorder() {
  local script=$1
  shift
  cat >"$script" <<RECORD
#!/bin/sh
$* "\$@" &
child=\$!
echo \$child >"$work/run/pid"
trap 'kill -TERM \$child; echo yes >"$work/run/signalled"' TERM
wait \$child
code=\$?
[ -f "$work/run/signalled" ] && { wait \$child; code=\$?; }
echo \$code >"$work/run/status"
RECORD
  chmod 755 "$script"
}
make_recorder "$work/record" "$program"
# xsecurelock runs a module without arguments; the installed module then runs
# the program with exec, so the pid stays the program's.
make_recorder "$work/record-module" "$work/p/lib/mirovane/saver_mirovane"

exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
wait_for 100 test -s "$work/display" || { cat "$work/xvfb.log"; fail "Xvfb did not start"; }
display=":$(head -n1 "$work/display")"
export DISPLAY=$display

# The user's settings: one orange picture shown at once, centred, for a minute,
# with password protection on; the daemon runs only Mirovane, without fading.
mkdir -p "$work/home/mirovane"
convert -size 60x40 xc:'#ff8000' BMP3:"$work/orange.bmp"
printf '[Mirovane]\r\nImage=%s,7,60,1,\r\n' "$work/orange.bmp" >"$work/home/mirovane/MIROVANE.INI"
printf '[ScreenSaver]\r\nPassword=SECRET\r\n[Screen Saver.Mirovane]\r\nPWProtected=1\r\n' \
  >"$work/home/mirovane/CONTROL.INI"
cat >"$work/home/.xscreensaver" <<CONFIG
timeout:	0:30:00
cycle:		0:00:00
lock:		False
fade:		False
unfade:		False
splash:		False
dpmsEnabled:	False
grabDesktopImages: False
mode:		one
selected:	0
programs:	"Mirovane" $work/record --root \\n
CONFIG
[ "$user" = "$(id -un)" ] || chown -R "$user" "$work/home" "$work/run"
session=(HOME="$work/home" DISPLAY="$display" MIROVANE_HOME="$work/home/mirovane" LSAN_OPTIONS="$LSAN_OPTIONS")

"${as_user[@]}" "${session[@]}" xscreensaver -no-splash -verbose >"$work/daemon.log" 2>&1 &
daemon_pid=$!
wait_for 100 "${as_user[@]}" "${session[@]}" xscreensaver-command -version >/dev/null 2>&1 || fail "the daemon did not start"

# Blank: the daemon forks the hack on its window.
"${as_user[@]}" "${session[@]}" xscreensaver-command -activate >/dev/null
hack_pid=
find_hack() {
  [ -s "$work/run/pid" ] && hack_pid=$(cat "$work/run/pid") && [ -r /proc/"$hack_pid"/environ ]
}
wait_for 100 find_hack || fail "the daemon did not run Mirovane"
echo "daemon ran: $(grep -o 'forked "[^"]*record[^"]*"' "$work/daemon.log" | tail -n1)"
tr '\0' ' ' </proc/"$hack_pid"/cmdline; echo
tr '\0' '\n' </proc/"$hack_pid"/environ | grep -E '^(XSCREENSAVER_WINDOW|DISPLAY|PATH)='

pixel() { convert "$1" -format "%[fx:int(255*p{$2,$3}.r)],%[fx:int(255*p{$2,$3}.g)],%[fx:int(255*p{$2,$3}.b)]" info:; }
read -r width height < <(xwininfo -root | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w, h }')
cx=$((width / 2))
cy=$((height / 2))
shown() {
  import -window root "$work/shot.png" 2>/dev/null && [ "$(pixel "$work/shot.png" "$cx" "$cy")" = "255,128,0" ]
}
wait_for 100 shown || fail "no picture on the screen; centre $(pixel "$work/shot.png" "$cx" "$cy")"
[ "$(pixel "$work/shot.png" $((cx - 31)) "$cy")" = "0,0,0" ] && [ "$(pixel "$work/shot.png" $((cx + 31)) "$cy")" = "0,0,0" ] &&
  [ "$(pixel "$work/shot.png" 0 0)" = "0,0,0" ] || fail "the picture is not centred on a black screen"
echo "picture shown full screen (${width}x${height})"

# Unblank: the daemon ends the hack; it must go at once, by itself, with 0.
start=$(date +%s%N)
"${as_user[@]}" "${session[@]}" xscreensaver-command -deactivate >/dev/null
gone() { ! kill -0 "$hack_pid" 2>/dev/null; }
# After a daemon's end: the program gone by the SIGTERM passed on, with status 0,
# and no copy of it left running.
ended_with_zero() {
  local after=$1
  wait_for 50 gone || fail "Mirovane still runs after $after"
  wait_for 30 test -s "$work/run/status" || fail "no exit status recorded after $after"
  [ -f "$work/run/signalled" ] || fail "no SIGTERM came after $after"
  [ "$(cat "$work/run/status")" = 0 ] || fail "Mirovane ended with $(cat "$work/run/status") after $after"
  if pgrep -u "$user" -f "$program" >/dev/null; then fail "a copy of Mirovane is left running after $after"; fi
  echo "ended with 0 after $after"
}
ended_with_zero -deactivate
echo "gone $(( ($(date +%s%N) - start) / 1000000 )) ms after -deactivate (polled every 100 ms)"

# The settings' preview: the same command with the preview window added; the
# show takes that window's size as its screen.
rm -f "$work/run/pid" "$work/run/status" "$work/run/signalled"
"${as_user[@]}" "${session[@]}" xscreensaver-settings >"$work/settings.log" 2>&1 &
settings_pid=$!
wait_for 150 find_hack || { cat "$work/settings.log"; fail "the settings did not run the preview"; }
args=$(tr '\0' ' ' </proc/"$hack_pid"/cmdline)
echo "preview ran: $args"
preview=$(echo "$args" | sed -n 's/.*-window-id \(0x[0-9A-Fa-f]*\).*/\1/p')
[ -n "$preview" ] || fail "no preview window in the command line"
read -r pw ph < <(xwininfo -id "$preview" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w, h }')
preview_shown() {
  import -window "$preview" "$work/preview.png" 2>/dev/null &&
    [ "$(pixel "$work/preview.png" $((pw / 2)) $((ph / 2)))" = "255,128,0" ]
}
wait_for 100 preview_shown || fail "no picture in the preview"
[ "$(pixel "$work/preview.png" $((pw / 2 - 31)) $((ph / 2)))" = "0,0,0" ] &&
  [ "$(pixel "$work/preview.png" $((pw / 2 + 29)) $((ph / 2)))" = "255,128,0" ] &&
  [ "$(pixel "$work/preview.png" $((pw / 2 + 31)) $((ph / 2)))" = "0,0,0" ] ||
  fail "the picture is not centred in the ${pw}x${ph} preview"
echo "picture centred in the ${pw}x${ph} preview"

# Closing the settings ends the preview the same way.
xdotool search --pid "$settings_pid" 2>/dev/null | while read -r w; do xdotool key --window "$w" ctrl+q 2>/dev/null || true; done
ended_with_zero "the settings closed"
wait "$settings_pid" || true
settings_pid=
"${as_user[@]}" "${session[@]}" xscreensaver-command -exit >/dev/null
wait "$daemon_pid" || true
daemon_pid=

command -v xsecurelock >/dev/null || { echo "xsecurelock is not installed: its part left out"; exit 0; }
# xsecurelock with Mirovane as its saver module: the module draws into the
# window that xsecurelock's multiplexer names for the screen.
rm -f "$work/run/pid" "$work/run/status" "$work/run/signalled"
"${as_user[@]}" "${session[@]}" XSECURELOCK_SAVER="$work/record-module" xsecurelock >"$work/xsecurelock.log" 2>&1 &
locker_pid=$!
wait_for 100 find_hack || { cat "$work/xsecurelock.log"; fail "xsecurelock did not run the module"; }
echo "xsecurelock ran: $(tr '\0' ' ' </proc/"$hack_pid"/cmdline)"
tr '\0' '\n' </proc/"$hack_pid"/environ | grep -E '^XSCREENSAVER_WINDOW='
wait_for 100 shown || fail "no picture under xsecurelock; centre $(pixel "$work/shot.png" "$cx" "$cy")"
# A reset request after the password prompt closes leaves the show running.
kill -USR1 "$hack_pid"
sleep 0.3
kill -0 "$hack_pid" 2>/dev/null || fail "SIGUSR1 ended the module"
echo "picture shown under xsecurelock"
kill -TERM "$locker_pid"
ended_with_zero "xsecurelock ended"
wait "$locker_pid" || true
locker_pid=

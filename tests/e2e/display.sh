# Sourced by the end-to-end scripts that need a real display: checks the tools
# named in $tools (exit 77 when one is missing), makes the work folder $work,
# starts Xvfb on a free display of 800x600 and exports DISPLAY. At exit the
# program ($program_pid, when still set), everything in $pids (Xvfb first; a
# script adds its own) is ended and $work removed. A sanitized build reports
# leaks at exit; those of the system libraries that SDL opens are not the
# program's.
export LSAN_OPTIONS="suppressions=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/lsan.supp:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
for tool in Xvfb xdotool import convert $tools; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done
work=$(mktemp -d)
pids=()
cleanup() {
  local i
  [ -n "${program_pid:-}" ] && kill "$program_pid" 2>/dev/null || true
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
# Xvfb picks a free display number and tells it. It must not reset when the
# first copy of the program leaves, or the next one finds no display.
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp -noreset >"$work/xvfb.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
[ -s "$work/display" ] || { echo "Xvfb did not start"; cat "$work/xvfb.log"; exit 1; }
export DISPLAY=":$(head -n1 "$work/display")"

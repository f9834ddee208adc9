#!/usr/bin/env bash
# The test programs leave no temporary directory behind: CTest runs every test
# as a program of its own, so one directory left per run adds up to thousands.
# Usage: tests_clean_up.sh TEST_PROGRAM
set -euo pipefail
program=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/tmp" "$work/run"
chmod 700 "$work/run"
# Tests that write files, make directories they cannot write to, and fork.
TMPDIR="$work/tmp" XDG_RUNTIME_DIR="$work/run" "$program" \
  --gtest_filter='Profile.*:WritingFiles.*:ReadingFiles.*:InstanceLock.*' >"$work/log" 2>&1 ||
  { cat "$work/log"; echo "the tests failed"; exit 1; }
left=$(ls -A "$work/tmp" "$work/run" | grep -v -e '^$' -e ':$' || true)
[ -z "$left" ] || { echo "left behind: $left"; exit 1; }
echo "nothing left behind"

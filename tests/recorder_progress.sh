#!/usr/bin/env bash
# The recording's progress bar as a terminal shows it (under `script`, a pseudo-terminal of a
# given width): one line redrawn in place, never wider than the terminal, then the size written
# and the time taken; and nothing at all when standard error is not a terminal.
set -uo pipefail
intro=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

for columns in 60 200; do
  script -qec "stty cols $columns; '$intro' --record '$work/show.gif' --scale 10 --clock-start 12:00:00" \
    /dev/null >"$work/seen" </dev/null
  # What the terminal was sent, split where it went back to the line's start.
  tr '\r' '\n' <"$work/seen" | sed 's/\x1b\[K//g' | grep . >"$work/lines"
  [ "$(grep -c '' "$work/seen")" = 1 ] || fail "$columns columns: the bar scrolled: $(grep -c '' "$work/seen") lines"
  grep -q '^intro: recording \[#*\.*\] ' "$work/lines" || fail "$columns columns: no bar: $(head -c 200 "$work/seen")"
  longest=$(grep -v '^intro: wrote' "$work/lines" | awk '{ if (length > m) m = length } END { print m + 0 }')
  [ "$longest" -lt "$columns" ] || fail "$columns columns: a bar line of $longest characters"
  tail -n 1 "$work/lines" | grep -qE "^intro: wrote $work/show.gif: [0-9]+ bytes in [0-9.]+ s$" ||
    fail "$columns columns: last line: $(tail -n 1 "$work/lines")"
done

"$intro" --record "$work/quiet.gif" --clock-start 12:00:00 2>"$work/err" </dev/null || fail "a recording failed"
[ ! -s "$work/err" ] || fail "standard error is not a terminal, yet it says: $(head -c 200 "$work/err")"

[ "$failures" -eq 0 ] && echo "the progress bar fits"
exit "$failures"

#!/usr/bin/env bash
# The recording's progress bar, for a GIF and for videos, as a terminal shows it (under `script`, a pseudo-terminal of a
# given width): one line redrawn in place, never wider than the terminal, then the size written
# and the time taken; and nothing at all when standard error is not a terminal.
set -uo pipefail
intro=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# A GIF's progress in show time, a video's in frames encoded.
for case in "60 show.gif --scale 10" "200 show.gif --scale 10" "60 show.mp4 --to 20" "200 show.webm --to 20"; do
  read -r columns file options <<<"$case"
  script -qec "stty cols $columns; '$intro' --record '$work/$file' $options --clock-start 12:00:00" \
    /dev/null >"$work/seen" </dev/null
  # What the terminal was sent, split where it went back to the line's start.
  tr '\r' '\n' <"$work/seen" | sed 's/\x1b\[K//g' | grep . >"$work/lines"
  [ "$(grep -c '' "$work/seen")" = 1 ] || fail "$file, $columns columns: the bar scrolled: $(grep -c '' "$work/seen") lines"
  grep -q '^intro: recording \[#*\.*\] ' "$work/lines" || fail "$file, $columns columns: no bar: $(head -c 200 "$work/seen")"
  longest=$(grep -v '^intro: wrote' "$work/lines" | awk '{ if (length > m) m = length } END { print m + 0 }')
  [ "$longest" -lt "$columns" ] || fail "$file, $columns columns: a bar line of $longest characters"
  tail -n 1 "$work/lines" | grep -qE "^intro: wrote $work/$file: [0-9]+ bytes in [0-9.]+ s$" ||
    fail "$file, $columns columns: last line: $(tail -n 1 "$work/lines")"
done

for file in quiet.gif quiet.mp4; do
  "$intro" --record "$work/$file" --to 5 --clock-start 12:00:00 2>"$work/err" </dev/null || fail "$file failed"
  [ ! -s "$work/err" ] || fail "$file: standard error is not a terminal, yet it says: $(head -c 200 "$work/err")"
done

[ "$failures" -eq 0 ] && echo "the progress bar fits"
exit "$failures"

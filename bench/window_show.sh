#!/usr/bin/env bash
# The window host's cost over a whole show under Xvfb: CPU seconds over wall seconds, peak
# resident memory, the time from start to the first presented frame, and how long the process
# takes to end after SIGTERM and SIGINT.
#   bench/window_show.sh [path/to/intro] [--speed N]   (default: build/release/app/intro, speed 1)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
intro=${1:-$here/../build/release/app/intro}
shift || true
source "$here/virtual_desktop.sh"
trap 'kill "$xvfb" 2>/dev/null || true; rm -rf "$work"' EXIT

started=$(now)
INTRO_REPORT_FIRST_FRAME=1 /usr/bin/time -f '%e %U %S %M' -o "$work/time" \
  "$intro" --clock-start 12:00:00 "$@" 2>"$work/stderr"
read -r wall user sys rss_kb <"$work/time"
first=$(sed -n 's/^intro: first frame presented at //p' "$work/stderr")
awk -v wall="$wall" -v user="$user" -v sys="$sys" -v rss="$rss_kb" -v started="$started" -v first="$first" 'BEGIN {
  printf "whole show: %.2f s wall, %.2f s CPU (%.2f s user + %.2f s system) = %.2f %% of one core\n",
         wall, user + sys, user, sys, 100 * (user + sys) / wall
  printf "peak RSS: %.1f MiB\n", rss / 1024
  printf "start to first presented frame: %.1f ms\n", 1000 * (first - started)
}'

# Stopping: one second into the show, a signal; the time until the process has gone.
for signal in TERM INT; do
  "$intro" --clock-start 12:00:00 2>/dev/null &
  pid=$!
  sleep 1
  sent=$(now)
  kill -"$signal" "$pid"
  code=0
  wait "$pid" || code=$?
  ended=$(now)
  awk -v s="$signal" -v a="$sent" -v b="$ended" -v c="$code" \
    'BEGIN { printf "SIG%s to exit: %.1f ms, exit code %d\n", s, 1000 * (b - a), c }'
done

#!/usr/bin/env bash
# The window's player under Xvfb: CPU while paused, and the time from a seek's key press to the
# picture of the new moment presented, for a seek to every 5 s of the show and back.
#   bench/window_player.sh [path/to/intro]   (default: build/release/app/intro)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
intro=${1:-$here/../build/release/app/intro}
pid=
source "$here/virtual_desktop.sh"
trap 'kill "$pid" "$xvfb" 2>/dev/null || true; rm -rf "$work"' EXIT
# CPU time in nanoseconds, finer than the clock ticks of /proc/PID/stat.
cpu_ns() { awk '{ print $1 }' "/proc/$1/schedstat"; }
presents() { grep -c 'presented at' "$work/stderr" || true; }

INTRO_REPORT_PRESENTS=1 "$intro" --clock-start 12:00:00 --paused 2>"$work/stderr" &
pid=$!
window=$(xdotool search --sync --name '^intro$' | head -n1)
sleep 1

# Paused: nothing to draw, only the window's events to wait for.
before=$(cpu_ns "$pid")
sleep 10
after=$(cpu_ns "$pid")
awk -v t="$((after - before))" \
  'BEGIN { printf "paused for 10 s: %.1f ms CPU = %.3f %% of one core\n", t / 1e6, 100 * t / 1e9 / 10 }'

# Seeks: Right from 0 s to the end, every 5 s, then Home back to the start; each press waits for
# the next present and the show stays paused, so every present is the seek's picture.
: >"$work/latencies"
seek() {
  local seen sent presented
  seen=$(presents)
  sent=$(now)
  xdotool key --window "$window" "$1"
  for _ in $(seq 500); do
    [ "$(presents)" -gt "$seen" ] && break
    sleep 0.002
  done
  presented=$(grep 'presented at' "$work/stderr" | sed -n "$((seen + 1))p" | awk '{ print $NF }')
  [ -n "$presented" ] || { echo "no frame presented after $1" >&2; return 0; }
  awk -v a="$sent" -v b="$presented" 'BEGIN { printf "%.1f\n", 1000 * (b - a) }' >>"$work/latencies"
  sleep 0.2
}
for _ in $(seq 16); do seek Right; done
seek Home
sort -n "$work/latencies" | awk '{ v[NR] = $1 } END {
  printf "seek key to presented frame over %d seeks: median %.1f ms, fastest %.1f ms, slowest %.1f ms\n",
         NR, v[int((NR + 1) / 2)], v[1], v[NR] }'
kill "$pid"

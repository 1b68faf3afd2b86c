#!/usr/bin/env bash
# The window's player under Xvfb: CPU and wakeups while paused, side by side with a media player
# (mpv, when installed) paused on the show's own MP4 on the same display; the presents of a
# window opened paused mid-show; and the time from a seek's key press to the picture of the new
# moment presented, for a seek to every 5 s of the show and back.
#   bench/window_player.sh [path/to/intro]   (default: build/release/app/intro)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
intro=${1:-$here/../build/release/app/intro}
pid=
source "$here/virtual_desktop.sh"
trap 'kill "$pid" "$xvfb" 2>/dev/null || true; rm -rf "$work"' EXIT
# CPU time in nanoseconds of all the process's threads, finer than the clock ticks of
# /proc/PID/stat; and how often its threads were woken (context switches).
cpu_ns() { cat /proc/"$1"/task/*/schedstat | awk '{ t += $1 } END { print t }'; }
wakeups() { cat /proc/"$1"/task/*/status | awk '/ctxt_switches/ { n += $2 } END { print n }'; }
presents() { grep -c 'presented at' "$work/stderr" || true; }
# CPU and wakeups of process $2 over 10 s, told as $1.
paused_cost() {
  local cpu wake
  sleep 1
  cpu=$(cpu_ns "$2")
  wake=$(wakeups "$2")
  sleep 10
  awk -v what="$1" -v t="$(($(cpu_ns "$2") - cpu))" -v w="$(($(wakeups "$2") - wake))" 'BEGIN {
    printf "%s paused for 10 s: %.1f ms CPU = %.3f %% of one core, %d wakeups\n", what, t / 1e6,
           100 * t / 1e9 / 10, w }'
}

# Opened paused mid-show: when each of the first presents came, and whether the first is the
# show's picture or a black one before it.
INTRO_REPORT_PRESENTS=1 "$intro" --clock-start 12:00:00 --start-at 45 --paused 2>"$work/stderr" &
pid=$!
started=$(now)
xdotool search --sync --name '^intro$' >/dev/null
for _ in $(seq 200); do [ "$(presents)" -ge 1 ] && break; sleep 0.01; done
sleep 0.5
grep 'presented at' "$work/stderr" | head -n 3 | awk -v s="$started" '
  { printf "opened paused at 45 s: present %d at %.1f ms\n", NR, 1000 * ($NF - s) }'
kill "$pid"
wait "$pid" || true
wait "$pid" || true

INTRO_REPORT_PRESENTS=1 "$intro" --clock-start 12:00:00 --paused 2>"$work/stderr" &
pid=$!
window=$(xdotool search --sync --name '^intro$' | head -n1)
sleep 1

# Paused: nothing to draw, only the window's events to wait for.
paused_cost "window" "$pid"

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
wait "$pid" || true

# What a viewer would use instead: a media player paused on the recording of the same show.
if command -v mpv >/dev/null; then
  "$intro" --clock-start 12:00:00 --record "$work/show.mp4" 2>/dev/null
  mpv --no-config --pause --no-audio --keep-open=yes --title=mpv "$work/show.mp4" >/dev/null 2>&1 &
  pid=$!
  xdotool search --sync --name '^mpv$' >/dev/null
  paused_cost "mpv" "$pid"
  kill "$pid"
fi

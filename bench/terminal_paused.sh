#!/usr/bin/env bash
# The terminal's player while paused: CPU of the intro process over 10 s in a tmux pane.
#   bench/terminal_paused.sh [path/to/intro]   (default: build/release/app/intro)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
intro=$(realpath "${1:-$here/../build/release/app/intro}")
socket=intro-paused-$$
trap 'tmux -L "$socket" kill-server 2>/dev/null || true' EXIT

tmux -L "$socket" new-session -d -s bench -x 80 -y 25 \
  "TERM=xterm-256color $intro --host terminal --clock-start 12:00:00 --start-at 20 --paused"
pid=
for _ in $(seq 100); do
  pid=$(pgrep -f -n -- "$intro --host terminal --clock-start 12:00:00 --start-at 20" || true)
  [ -n "$pid" ] && break
  sleep 0.05
done
[ -n "$pid" ] || { echo "the show did not start" >&2; exit 1; }
sleep 1
cpu_ns() { awk '{ print $1 }' "/proc/$1/schedstat"; }
before=$(cpu_ns "$pid")
sleep 10
after=$(cpu_ns "$pid")
awk -v t="$((after - before))" \
  'BEGIN { printf "terminal paused for 10 s: %.2f ms CPU = %.4f %% of one core\n", t / 1e6, 100 * t / 1e9 / 10 }'

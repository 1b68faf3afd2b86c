#!/usr/bin/env bash
# The whole show recorded as each video format at the default size, on all the machine's cores and
# on two (taskset): the best wall time of three runs, the largest peak resident memory of them
# ("Maximum resident set size" of /usr/bin/time -v) and the file's size.
# usage: bench/video_cores.sh [BUILD_DIR]   (default build/release)
set -euo pipefail
bench=video_cores
source "$(dirname "$0")/recording_runs.sh"
runs=3
printf '%-5s %-10s %10s %12s %12s\n' format cores "wall s" "peak MB" bytes
for format in mp4 webm mkv; do
  for cores in all 0,1; do
    pin=()
    [ "$cores" = all ] || pin=(taskset -c "$cores")
    best="" peak=0
    for _ in $(seq $runs); do
      /usr/bin/time -f '%e %M' -o "$work/time" "${pin[@]}" "$intro" --record "$work/show.$format" \
        --clock-start $start
      read -r wall rss_kb <"$work/time"
      best=$(echo "$wall ${best:-$wall}" | awk '{print ($1 < $2) ? $1 : $2}')
      peak=$((rss_kb > peak ? rss_kb : peak))
    done
    label=$cores
    [ "$cores" = all ] && label="all ($(nproc))"
    printf '%-5s %-10s %10s %12.0f %12s\n' "$format" "$label" "$best" "$(echo "$peak / 1024" | bc -l)" \
      "$(stat -c %s "$work/show.$format")"
  done
done

#!/usr/bin/env bash
# Video benchmark, the repeated-refresh route: the whole show recorded as MP4 and as WebM at the
# default 1600 x 1200 by the recorder, against the show raw at every 70.086 Hz refresh (5332
# frames, most of them repeats of the one before) handed to the ffmpeg program with the same
# encoder and settings (bench/video_settings.sh); all in this one run. bench/video_bench.sh hands
# ffmpeg only the frames the recorder encodes.
# usage: bench/video_refresh_bench.sh [BUILD_DIR]   (default build/release)
# Needs ffmpeg (Debian: apt-get install ffmpeg). Exits 1 when a target is missed: at most 1.5 s,
# at least 10 times faster than ffmpeg, and a file no larger than ffmpeg's.
set -euo pipefail
bench=video_refresh_bench
source "$(dirname "$0")/recording_runs.sh"
source "$(dirname "$0")/video_settings.sh"
needs_ffmpeg
runs=3
# The refresh rate exactly: 25.175 MHz over 800 x 449 dots.
rate=125875/1796
ok=1
for format in mp4 webm; do
  best=$(best_of $runs "$intro" --record "$work/ours.$format" --clock-start $start)
  declare -n settings=$format
  t0=$EPOCHREALTIME
  "$raw_frames" 5 $start 2>/dev/null |
    ffmpeg -hide_banner -loglevel error -f rawvideo -pix_fmt rgb24 -s 1600x1200 -framerate $rate -i - \
      "${colour[@]}" "${settings[@]}" -y "$work/ffmpeg.$format"
  ffmpeg_s=$(seconds_since "$t0")
  ours_bytes=$(stat -c %s "$work/ours.$format")
  ffmpeg_bytes=$(stat -c %s "$work/ffmpeg.$format")
  ratio=$(echo "$ffmpeg_s $best" | awk '{printf "%.0f", $1 / $2}')
  echo "$format:"
  echo "  recorder:  intro --record ours.$format --clock-start $start"
  echo "             best of $runs: $best s wall, $ours_bytes bytes"
  echo "  ffmpeg:    raw_frames 5 $start | ffmpeg -f rawvideo -pix_fmt rgb24 -s 1600x1200 -framerate $rate -i - ${colour[*]} ${settings[*]} ffmpeg.$format"
  echo "             $ffmpeg_s s wall, $ffmpeg_bytes bytes"
  echo "  ratio:     the recorder is $ratio times faster; its file is $((100 * ours_bytes / ffmpeg_bytes))% of ffmpeg's"
  awk -v t="$best" 'BEGIN { exit !(t <= 1.5) }' || { echo "MISSED: $best s is over 1.5 s"; ok=0; }
  awk -v r="$ratio" 'BEGIN { exit !(r >= 10) }' || { echo "MISSED: only $ratio times faster"; ok=0; }
  [ "$ours_bytes" -le "$ffmpeg_bytes" ] || { echo "MISSED: our $format is larger"; ok=0; }
done
[ $ok -eq 1 ] && echo "all targets met"
exit $((1 - ok))

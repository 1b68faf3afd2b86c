#!/usr/bin/env bash
# Video benchmark: the whole show recorded as MP4 and as WebM at the default 1600 x 1200 by the
# recorder, against the same frames, raw at every 70.086 Hz refresh, handed to the ffmpeg program
# with the same encoder and settings (those of host/recorder/video_codec.cpp); all in this one run.
# usage: bench/video_bench.sh [BUILD_DIR]   (default build/release)
# Needs ffmpeg (Debian: apt-get install ffmpeg). Exits 1 when a target is missed: at most 1.5 s,
# at least 10 times faster than ffmpeg, and a file no larger than ffmpeg's.
set -euo pipefail
bench=video_bench
source "$(dirname "$0")/recording_runs.sh"
needs_ffmpeg
runs=3
# The refresh rate exactly: 25.175 MHz over 800 x 449 dots.
rate=125875/1796
colour=(-vf scale=out_color_matrix=bt709:out_range=pc -pix_fmt yuv420p -color_range pc -colorspace bt709
        -color_primaries bt709 -color_trc iec61966-2-1)
mp4=(-c:v libx264 -preset ultrafast -crf 14 -bf 0
     -x264-params aq-mode=0:psy=0:chroma-qp-offset=-4:mbtree=0:cabac=1:8x8dct=1:partitions=all -movflags +faststart)
webm=(-c:v libvpx-vp9 -deadline realtime -cpu-used 8 -crf 2 -b:v 0 -lag-in-frames 0 -aq-mode 0
      -row-mt 1 -tile-columns 1 -sharpness 7 -tune-content screen)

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

#!/usr/bin/env bash
# Video benchmark: the whole show recorded as MP4, WebM and MKV at the default 1600 x 1200 by the
# recorder, against the ffmpeg program given the very frames the recorder encodes (each change of
# the screen once, at its time: bench/changed_frames, read from a file made once) with the same
# encoder and settings (bench/video_settings.sh); both on all the machine's cores and on one
# (taskset -c 0), all in this one run. bench/video_refresh_bench.sh hands ffmpeg a frame for every
# refresh instead, most of them repeats.
# usage: bench/video_bench.sh [BUILD_DIR]   (default build/release)
# Needs ffmpeg (Debian: apt-get install ffmpeg) and 7 GB of free disk for the frames. Exits 1
# when a target is missed: a file no larger than ffmpeg's, at most 0.2 of its time on all cores
# and no slower than it on one.
set -euo pipefail
bench=video_bench
source "$(dirname "$0")/recording_runs.sh"
source "$(dirname "$0")/video_settings.sh"
needs_ffmpeg
changed_frames=$build/bench/changed_frames
runs=3
one_core=(taskset -c 0)

t0=$EPOCHREALTIME
"$changed_frames" 5 $start 2>"$work/frames.txt" >"$work/frames.nut"
echo "frames: $(sed 's/changed_frames: //' "$work/frames.txt"), made in $(seconds_since "$t0") s: changed_frames 5 $start >frames.nut"

key_frames() {
  ffprobe -v error -select_streams v:0 -show_entries packet=flags -of csv=p=0 "$1" | grep -c K
}

ok=1
for format in mp4 webm mkv; do
  declare -n settings=$format pixels=pixels_$format
  ffmpeg_args=(-hide_banner -loglevel error -i "$work/frames.nut" "${pixels[@]}" "${settings[@]}"
               -fps_mode passthrough -enc_time_base -1 -y "$work/ffmpeg.$format")
  ours_all=$(best_of $runs "$intro" --record "$work/ours.$format" --clock-start $start)
  ours_one=$(best_of 1 "${one_core[@]}" "$intro" --record "$work/ours.$format" --clock-start $start)
  ffmpeg_all=$(best_of 1 ffmpeg "${ffmpeg_args[@]}")
  ffmpeg_one=$(best_of 1 "${one_core[@]}" ffmpeg "${ffmpeg_args[@]}")
  ours_bytes=$(stat -c %s "$work/ours.$format")
  ffmpeg_bytes=$(stat -c %s "$work/ffmpeg.$format")
  echo "$format:"
  echo "  recorder: intro --record ours.$format --clock-start $start"
  echo "            $ours_bytes bytes, $(key_frames "$work/ours.$format") key frames; all cores (best of $runs) $ours_all s, one core $ours_one s"
  echo "  ffmpeg:   ffmpeg -i frames.nut ${pixels[*]} ${settings[*]} -fps_mode passthrough -enc_time_base -1 ffmpeg.$format"
  echo "            $ffmpeg_bytes bytes, $(key_frames "$work/ffmpeg.$format") key frames; all cores $ffmpeg_all s, one core $ffmpeg_one s"
  awk -v o="$ours_bytes" -v f="$ffmpeg_bytes" -v a="$ours_all" -v fa="$ffmpeg_all" -v b="$ours_one" -v fb="$ffmpeg_one" \
    'BEGIN { printf "  ratio:    size %.1f %%, time %.2f on all cores, %.2f on one\n", 100 * o / f, a / fa, b / fb }'
  [ "$ours_bytes" -le "$ffmpeg_bytes" ] || { echo "MISSED: our $format is larger"; ok=0; }
  awk -v a="$ours_all" -v f="$ffmpeg_all" 'BEGIN { exit !(a <= 0.2 * f) }' ||
    { echo "MISSED: over 0.2 of ffmpeg's time on all cores"; ok=0; }
  awk -v a="$ours_one" -v f="$ffmpeg_one" 'BEGIN { exit !(a <= f) }' ||
    { echo "MISSED: slower than ffmpeg on one core"; ok=0; }
done
[ $ok -eq 1 ] && echo "all targets met"
exit $((1 - ok))

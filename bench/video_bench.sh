#!/usr/bin/env bash
# Video benchmark: the whole show recorded as MP4, WebM and MKV at the default 1600 x 1200 by the
# recorder, against the ffmpeg program given the very frames the recorder encodes (each change of
# the screen once, at its time: bench/changed_frames, read from a file made once) with the same
# encoder and settings (bench/video_settings.sh); both on all the machine's cores and on one
# (taskset -c 0). Each round times the recorder and ffmpeg one after the other, so that both meet
# the same load; the best of the rounds are compared, and each round's own ratio shows how much
# the load moved. bench/video_refresh_bench.sh hands ffmpeg a frame for every refresh instead, most
# of them repeats.
# usage: bench/video_bench.sh [BUILD_DIR]   (default build/release; ROUNDS=3 by default)
# Needs ffmpeg (Debian: apt-get install ffmpeg) and 7 GB of free disk for the frames. Exits 1
# when a target is missed: a file no larger than ffmpeg's, at most 0.2 of its time on all cores
# and no slower than it on one.
set -euo pipefail
bench=video_bench
source "$(dirname "$0")/recording_runs.sh"
source "$(dirname "$0")/video_settings.sh"
needs_ffmpeg
changed_frames=$build/bench/changed_frames
rounds=${ROUNDS:-3}
one_core=(taskset -c 0)

t0=$EPOCHREALTIME
"$changed_frames" 5 $start 2>"$work/frames.txt" >"$work/frames.nut"
echo "frames: $(sed 's/changed_frames: //' "$work/frames.txt"), made in $(seconds_since "$t0") s: changed_frames 5 $start >frames.nut"

key_frames() {
  ffprobe -v error -select_streams v:0 -show_entries packet=flags -of csv=p=0 "$1" | grep -c K
}

# seconds COMMAND...: the command's wall time.
seconds() {
  local t0=$EPOCHREALTIME
  "$@"
  seconds_since "$t0"
}

# range V...: the smallest and the largest of the values, as "A to B".
range() { printf '%s\n' "$@" | sort -g | sed -n '1p;$p' | paste -sd' ' | awk '{print $1 " to " $2}'; }

# best V...: the smallest of the values.
best() { printf '%s\n' "$@" | sort -g | head -n 1; }

# ratios A... / B...: each round's A over its B.
ratios() {
  local -n a=$1 b=$2
  for i in "${!a[@]}"; do awk -v x="${a[i]}" -v y="${b[i]}" 'BEGIN { printf "%.2f\n", x / y }'; done
}

ok=1
for format in mp4 webm mkv; do
  declare -n settings=$format pixels=pixels_$format
  ffmpeg_args=(-hide_banner -loglevel error -i "$work/frames.nut" "${pixels[@]}" "${settings[@]}"
               -fps_mode passthrough -enc_time_base -1 -y "$work/ffmpeg.$format")
  ours=("$intro" --record "$work/ours.$format" --clock-start $start)
  ours_all=() ffmpeg_all=() ours_one=() ffmpeg_one=()
  for _ in $(seq "$rounds"); do
    ours_all+=("$(seconds "${ours[@]}")")
    ffmpeg_all+=("$(seconds ffmpeg "${ffmpeg_args[@]}")")
    ours_one+=("$(seconds "${one_core[@]}" "${ours[@]}")")
    ffmpeg_one+=("$(seconds "${one_core[@]}" ffmpeg "${ffmpeg_args[@]}")")
  done
  a=$(best "${ours_all[@]}") fa=$(best "${ffmpeg_all[@]}") b=$(best "${ours_one[@]}") fb=$(best "${ffmpeg_one[@]}")
  ours_bytes=$(stat -c %s "$work/ours.$format")
  ffmpeg_bytes=$(stat -c %s "$work/ffmpeg.$format")
  echo "$format:"
  echo "  recorder: intro --record ours.$format --clock-start $start"
  echo "            $ours_bytes bytes, $(key_frames "$work/ours.$format") key frames; all cores $(range "${ours_all[@]}") s, one core $(range "${ours_one[@]}") s"
  echo "  ffmpeg:   ffmpeg -i frames.nut ${pixels[*]} ${settings[*]} -fps_mode passthrough -enc_time_base -1 ffmpeg.$format"
  echo "            $ffmpeg_bytes bytes, $(key_frames "$work/ffmpeg.$format") key frames; all cores $(range "${ffmpeg_all[@]}") s, one core $(range "${ffmpeg_one[@]}") s"
  awk -v o="$ours_bytes" -v f="$ffmpeg_bytes" -v a="$a" -v fa="$fa" -v b="$b" -v fb="$fb" -v r="$rounds" \
    'BEGIN { printf "  ratio:    size %.1f %%, time (best of %d rounds each) %.2f on all cores, %.2f on one\n", 100 * o / f, r, a / fa, b / fb }'
  echo "            each round's: $(range $(ratios ours_all ffmpeg_all)) on all cores, $(range $(ratios ours_one ffmpeg_one)) on one"
  [ "$ours_bytes" -le "$ffmpeg_bytes" ] || { echo "MISSED: our $format is larger"; ok=0; }
  awk -v a="$a" -v f="$fa" 'BEGIN { exit !(a <= 0.2 * f) }' ||
    { echo "MISSED: over 0.2 of ffmpeg's time on all cores"; ok=0; }
  awk -v a="$b" -v f="$fb" 'BEGIN { exit !(a <= f) }' ||
    { echo "MISSED: slower than ffmpeg on one core"; ok=0; }
done
[ $ok -eq 1 ] && echo "all targets met"
exit $((1 - ok))

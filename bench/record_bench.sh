#!/usr/bin/env bash
# Recording benchmark: the whole show recorded as a GIF by the recorder, against the same frames,
# raw at every 70.086 Hz refresh, handed to ffmpeg's GIF encoder; both in this one run. Also the
# recorder on two cores (taskset -c 0,1) and what Debian's gifsicle -O3 makes of its file.
# usage: bench/record_bench.sh [BUILD_DIR] [SCALE]   (defaults: build/release, 2 = 640 x 480)
# Needs ffmpeg (Debian: apt-get install ffmpeg); gifsicle and taskset when there. Exits 1 when a
# target is missed: under 0.25 s, at least 10 times faster than ffmpeg, a file no larger than
# ffmpeg's, and one gifsicle -O3 cannot make smaller.
set -euo pipefail
bench=record_bench
source "$(dirname "$0")/recording_runs.sh"
needs_ffmpeg
scale=${2:-2}
width=$((320 * scale)) height=$((240 * scale))
runs=5

best=$(best_of $runs "$intro" --record "$work/ours.gif" --clock-start $start --scale "$scale")

# The same on two cores, the machines the recorder is meant for.
two_cores=""
if command -v taskset >/dev/null && [ "$(nproc)" -ge 2 ]; then
  two_cores=$(best_of $runs taskset -c 0,1 "$intro" --record "$work/ours.gif" --clock-start $start \
    --scale "$scale")
fi

# The frames alone, written and thrown away: what of ffmpeg's time is not its own.
t0=$EPOCHREALTIME
"$raw_frames" "$scale" $start 2>"$work/frames.txt" >/dev/null
frames_s=$(seconds_since "$t0")

ffmpeg_command="raw_frames $scale $start | ffmpeg -f rawvideo -pix_fmt rgb24 -s ${width}x$height -framerate 70.086 -i - -y ffmpeg.gif"
t0=$EPOCHREALTIME
"$raw_frames" "$scale" $start 2>/dev/null |
  ffmpeg -hide_banner -loglevel error -f rawvideo -pix_fmt rgb24 -s "${width}x$height" -framerate 70.086 -i - \
    -y "$work/ffmpeg.gif"
ffmpeg_s=$(seconds_since "$t0")

ours_bytes=$(stat -c %s "$work/ours.gif")
ffmpeg_bytes=$(stat -c %s "$work/ffmpeg.gif")
ratio=$(echo "$ffmpeg_s $best" | awk '{printf "%.0f", $1 / $2}')
length=$("$intro" --headless --clock-start $start 2>&1 >/dev/null | sed 's/.* for \(.*\) s of show time/\1/')

echo "show: $length s of show time, ${width} x $height, $(sed 's/raw_frames: //' "$work/frames.txt")"
echo "recorder:  intro --record ours.gif --clock-start $start --scale $scale"
echo "           best of $runs: $best s wall, $ours_bytes bytes"
[ -n "$two_cores" ] && echo "           on two cores (taskset -c 0,1), best of $runs: $two_cores s wall"
gifsicle_bytes=""
if command -v gifsicle >/dev/null; then
  gifsicle -O3 "$work/ours.gif" -o "$work/gifsicle.gif"
  gifsicle_bytes=$(stat -c %s "$work/gifsicle.gif")
  echo "gifsicle:  gifsicle -O3 ours.gif -o gifsicle.gif: $gifsicle_bytes bytes"
fi
echo "ffmpeg:    $ffmpeg_command"
echo "           $ffmpeg_s s wall (of which $frames_s s making the raw frames), $ffmpeg_bytes bytes"
echo "ratio:     the recorder is $ratio times faster; its file is $((100 * ours_bytes / ffmpeg_bytes))% of ffmpeg's"
ok=1
awk -v t="$best" 'BEGIN { exit !(t < 0.25) }' || { echo "MISSED: $best s is not under 0.25 s"; ok=0; }
awk -v r="$ratio" 'BEGIN { exit !(r >= 10) }' || { echo "MISSED: only $ratio times faster"; ok=0; }
[ "$ours_bytes" -le "$ffmpeg_bytes" ] || { echo "MISSED: our file is larger"; ok=0; }
[ -z "$gifsicle_bytes" ] || [ "$ours_bytes" -le "$gifsicle_bytes" ] ||
  { echo "MISSED: gifsicle -O3 makes our file smaller"; ok=0; }
[ $ok -eq 1 ] && echo "all targets met"
exit $((1 - ok))

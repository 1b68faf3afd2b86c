#!/usr/bin/env bash
# The program with its video encoder's plugin missing or broken, and moved with it: a copy of the
# program in a folder of its own, with or without a plugin at the place relative to it where the
# build puts one. Without a working plugin a video fails at once with a clear message and loses
# nothing, and everything else still works. So too without a working MP4 writer beside the plugin:
# an MP4 fails so, and the other videos, which never load it, are made all the same.
# usage: video_plugin_test.sh INTRO PLUGIN MP4_WRITER
source "$(dirname "$0")/recorder_checks.sh"
plugin=$2
writer=$3
clock=(--clock-start 12:00:00)
built=$intro
relative=$(realpath --relative-to="$(dirname "$built")" "$plugin")
mkdir -p moved/bin
cp "$built" moved/bin/intro
intro=$work/moved/bin/intro
place=$(dirname "$intro")/$relative

# A library that is not the plugin: one of those the program itself loads.
other_library=$(ldd "$built" | awk '$1 ~ /^libpng/ { print $3 }')
[ -f "$other_library" ] || fail "no other library found to stand in for a wrong plugin"

# Each case: how a library's place is filled, and what the message must say.
cases='none|No such file or directory
text|file too short
other|has no entry intro_
first-page|is cut short
half|is cut short
all-but-one-byte|is cut short'

# Fills the place $3 of the library $2 as case $1 says.
fill() {
  local case=$1 library=$2 at=$3
  mkdir -p "$(dirname "$at")"
  rm -f "$at"
  case $case in
    none) ;;
    text) echo "not a library" >"$at" ;;
    other) cp "$other_library" "$at" ;;
    # Cut short, as by a full disk or a copy broken off: mapped, its missing pages would be a
    # bus error.
    first-page) cp "$library" "$at" && truncate -s 4096 "$at" ;;
    half) cp "$library" "$at" && truncate -s $(($(stat -c %s "$library") / 2)) "$at" ;;
    all-but-one-byte) cp "$library" "$at" && truncate -s -1 "$at" ;;
  esac
}

while IFS='|' read -r case reason; do
  rm -rf "$(dirname "$place")"
  fill "$case" "$plugin" "$place"
  mkdir box
  echo "the old file" >box/kept.mp4
  for ext in mp4 webm mkv; do
    expect_failure "video-encoder.so" "$reason" --record box/kept.mp4 --format "$ext" --to 1 "${clock[@]}"
    grep -q "^intro: cannot record video: " err || fail "$case: the message does not say it cannot record: $(cat err)"
    [ "$(cat box/kept.mp4)" = "the old file" ] || fail "$case: the old file was changed"
    expect_only box kept.mp4
  done
  status=0
  "$intro" --record - --format mp4 --to 1 "${clock[@]}" >out 2>err || status=$?
  [ "$status" -eq 1 ] && [ ! -s out ] || fail "$case: to standard output: exit $status, $(wc -c <out) bytes"
  "$intro" --version >out || fail "$case: --version failed"
  grep -q "^recordings: giflib [0-9.]*, libpng [0-9.]*, video: not installed (.*video-encoder.so" out ||
    fail "$case: --version does not say the video encoder is not installed: $(cat out)"
  "$intro" --record box/show.gif --to 1 "${clock[@]}" && [ "$(head -c 6 box/show.gif)" = GIF89a ] ||
    fail "$case: no GIF without the video plugin"
  rm -rf box
done <<<"$cases"

# The plugin in place, its MP4 writer missing or broken.
writer_place=$(dirname "$place")/$(basename "$writer")
while IFS='|' read -r case reason; do
  rm -rf "$(dirname "$place")"
  mkdir -p "$(dirname "$place")"
  cp "$plugin" "$place"
  fill "$case" "$writer" "$writer_place"
  mkdir box
  echo "the old file" >box/kept.mp4
  expect_failure "$(basename "$writer")" "$reason" --record box/kept.mp4 --to 1 "${clock[@]}"
  grep -q "^intro: cannot write an MP4: " err || fail "$case: the message does not say it cannot write an MP4: $(cat err)"
  [ "$(cat box/kept.mp4)" = "the old file" ] || fail "$case: the old file was changed"
  expect_only box kept.mp4
  "$intro" --record box/show.webm --to 1 "${clock[@]}" && [ "$(head -c 4 box/show.webm | od -An -tx1 | tr -d ' ')" = 1a45dfa3 ] ||
    fail "$case: no WebM without the MP4 writer"
  "$intro" --version >out || fail "$case: --version failed"
  grep -q "^recordings: giflib [0-9.]*, libpng [0-9.]*, MP4: not installed (.*$(basename "$writer").*), x264 [0-9]*, libvpx [0-9.]*$" out ||
    fail "$case: --version does not say the MP4 writer is not installed: $(cat out)"
  rm -rf box
done <<<"$cases"

# The plugin moved along with the program, at the same relative place, is found there.
rm -rf "$(dirname "$place")"
mkdir -p "$(dirname "$place")"
cp "$plugin" "$place"
cp "$writer" "$writer_place"
"$intro" --record moved.mp4 --start-at 5 --to 6 "${clock[@]}" || fail "the moved program records no video"
[ "$(head -c 8 moved.mp4 | tail -c 4)" = ftyp ] || fail "moved.mp4 is no MP4"
"$intro" --version | grep -q "^recordings: giflib [0-9.]*, libpng [0-9.]*, libavcodec [0-9.]*, libavformat [0-9.]*, x264 [0-9]*, libvpx [0-9.]*$" ||
  fail "the moved program's --version names no video libraries"

finish "the video plugin is loaded only from beside the program, its MP4 writer only from beside it, and the absence of either loses nothing"

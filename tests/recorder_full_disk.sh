#!/usr/bin/env bash
# A full disk and a read-only one, on a small tmpfs this test mounts (as root) and unmounts: each
# failure names the path, exits non-zero, and leaves the old file whole and no temporary file.
# usage: recorder_full_disk.sh INTRO; exits 77 (skipped) when it cannot mount.
source "$(dirname "$0")/recorder_checks.sh"
need_root "mounting a small tmpfs"
disk=$work/disk
mkdir "$disk"
# Four pages: two for the old files below, room for a part of each recording and for a screenshot.
if ! why=$(mount -t tmpfs -o size=16k,mode=755 intro-recorder-test "$disk" 2>&1); then
  echo "skipped: cannot mount a tmpfs here: $why"
  exit $skip
fi
on_exit() { umount "$disk"; }

echo "old contents" >"$disk/kept.gif"
# The whole show's GIF (about 175 kB) cannot fit, nor a second of a video (38 to 50 kB): each
# writer fails part of the way through.
expect_failure "$disk/kept.gif" "disk is full" --record "$disk/kept.gif" --clock-start 12:00:00
expect_failure "$disk/new.gif" "disk is full" --record "$disk/new.gif" --clock-start 12:00:00
clip=(--start-at 8 --to 9 --clock-start 12:00:00)
for ext in mp4 webm mkv; do
  echo "old contents" >"$disk/kept.$ext"
  expect_failure "$disk/kept.$ext" "disk is full" --record "$disk/kept.$ext" "${clip[@]}"
  expect_failure "$disk/new.$ext" "disk is full" --record "$disk/new.$ext" "${clip[@]}"
  [ "$(cat "$disk/kept.$ext")" = "old contents" ] || fail "a full disk damaged the existing $ext file"
  rm "$disk/kept.$ext"
done
# A screenshot at the largest scale (about 22 kB).
echo "old contents" >"$disk/kept.png"
expect_failure "$disk/kept.png" "disk is full" --screenshot "$disk/kept.png" --at 8 --scale 10
expect_failure "$disk/new.png" "disk is full" --screenshot "$disk/new.png" --at 8 --scale 10
[ "$(cat "$disk/kept.png")" = "old contents" ] || fail "a full disk damaged the existing png file"
rm "$disk/kept.png"
[ "$(cat "$disk/kept.gif")" = "old contents" ] || fail "a full disk damaged the existing file"
expect_only "$disk" kept.gif
# What fits is written: a raw screenshot is a few kB.
"$intro" --screenshot "$disk/fits.png" --at 3 --raw || fail "a screenshot that fits"
[ "$(head -c 4 "$disk/fits.png" | tail -c 3)" = PNG ] || fail "the screenshot is no PNG"

mount -o remount,ro "$disk" || fail "remount read-only"
expect_failure "$disk/kept.gif" "Read-only file system" --record "$disk/kept.gif"
expect_failure "$disk/new.png" "Read-only file system" --screenshot "$disk/new.png" --at 1
expect_failure "$disk/new.webm" "Read-only file system" --record "$disk/new.webm"
[ "$(cat "$disk/kept.gif")" = "old contents" ] || fail "a read-only disk's file changed"
expect_only "$disk" kept.gif fits.png

finish "all full-disk checks passed"

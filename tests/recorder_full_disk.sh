#!/usr/bin/env bash
# A full disk and a read-only one, on a small tmpfs this test mounts (as root) and unmounts: each
# failure names the path, exits non-zero, and leaves the old file whole and no temporary file.
# usage: recorder_full_disk.sh INTRO; exits 77 (skipped) when it cannot mount.
set -uo pipefail
intro=$1
skip=77
if [ "$(id -u)" -ne 0 ]; then
  echo "skipped: mounting a small tmpfs needs root"
  exit $skip
fi
disk=$(mktemp -d)
if ! why=$(mount -t tmpfs -o size=64k,mode=755 intro-recorder-test "$disk" 2>&1); then
  echo "skipped: cannot mount a tmpfs here: $why"
  rmdir "$disk"
  exit $skip
fi
trap 'umount "$disk"; rmdir "$disk"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

expect_failure() {
  local path=$1 reason=$2; shift 2
  local status=0 err
  err=$("$intro" "$@" 2>&1 >/dev/null) || status=$?
  [ "$status" -ne 0 ] || fail "intro $* succeeded"
  grep -qF -- "$path" <<<"$err" || fail "intro $*: message does not name $path: $err"
  grep -qiF -- "$reason" <<<"$err" || fail "intro $*: message does not say '$reason': $err"
}
expect_only() {
  local left
  left=$(ls -A "$disk" | sort | tr '\n' ' ')
  [ "$left" = "$(printf '%s\n' "$@" | sort | tr '\n' ' ')" ] || fail "the disk holds '$left', expected '$*'"
}

echo "old contents" >"$disk/kept.gif"
# The recording (about 235 kB) cannot fit in 64 kB.
expect_failure "$disk/kept.gif" "disk is full" --record "$disk/kept.gif" --clock-start 12:00:00
expect_failure "$disk/new.gif" "disk is full" --record "$disk/new.gif" --clock-start 12:00:00
[ "$(cat "$disk/kept.gif")" = "old contents" ] || fail "a full disk damaged the existing file"
expect_only kept.gif
# What fits is written: a raw screenshot is a few kB.
"$intro" --screenshot "$disk/fits.png" --at 3 --raw || fail "a screenshot that fits"
[ "$(head -c 4 "$disk/fits.png" | tail -c 3)" = PNG ] || fail "the screenshot is no PNG"

mount -o remount,ro "$disk" || fail "remount read-only"
expect_failure "$disk/kept.gif" "Read-only file system" --record "$disk/kept.gif"
expect_failure "$disk/new.png" "Read-only file system" --screenshot "$disk/new.png" --at 1
[ "$(cat "$disk/kept.gif")" = "old contents" ] || fail "a read-only disk's file changed"
expect_only kept.gif fits.png

[ "$failures" -eq 0 ] && echo "all full-disk checks passed"
exit $((failures > 0))

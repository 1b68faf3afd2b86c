#!/usr/bin/env bash
# The recorder as people use it: files, sizes and modes, pipes and devices, the failures that must
# lose nothing, and the progress bar only on a terminal. Decodes with Pillow, not with our code.
# usage: recorder_cli.sh INTRO
source "$(dirname "$0")/recorder_checks.sh"
clock=(--clock-start 12:00:00)

gif_facts() {  # size, frame count, total delay in cs, shortest delay in cs, header
  "$python" - "$1" <<'PY'
import sys
from PIL import Image
im = Image.open(sys.argv[1])
delays = []
for i in range(im.n_frames):
    im.seek(i)
    delays.append(im.info["duration"] // 10)
print(f"{im.size[0]}x{im.size[1]} {im.n_frames} {sum(delays)} {min(delays)} {open(sys.argv[1],'rb').read(6).decode()}")
PY
}

# --- a recording, its sizes and its length ---
length_cs=$("$intro" --headless "${clock[@]}" 2>&1 >/dev/null | sed -n 's/.* for \([0-9]*\)\.\([0-9][0-9]\) s .*/\1\2/p')
length_cs=$((10#$length_cs))
"$intro" --record show.gif "${clock[@]}" 2>err || fail "--record show.gif: $(cat err)"
[ -s err ] && fail "stderr is not a terminal, yet something was written: $(cat err)"
read -r size frames total shortest header <<<"$(gif_facts show.gif)"
[ "$size" = 640x480 ] || fail "default size is $size, expected 640x480"
[ "$header" = GIF89a ] || fail "header $header"
[ "$total" -eq "$length_cs" ] || fail "delays add up to $total cs, the show lasts $length_cs cs"
[ "$shortest" -ge 2 ] || fail "a delay of $shortest cs"
[ "$frames" -gt 1000 ] || fail "only $frames frames"
for case in "--raw 320x200" "--scale 1 320x240" "--scale 3 960x720"; do
  read -r -a words <<<"$case"
  want=${words[-1]}
  "$intro" --record sized.gif "${words[@]:0:${#words[@]}-1}" "${clock[@]}" || fail "--record with $case"
  read -r size _ total _ _ <<<"$(gif_facts sized.gif)"
  [ "$size" = "$want" ] || fail "${words[*]}: size $size"
  [ "$total" -eq "$length_cs" ] || fail "${words[*]}: delays add up to $total cs"
done
"$intro" --record again.gif "${clock[@]}" && cmp -s show.gif again.gif || fail "the same clock start gave other bytes"
"$intro" --record midnight.gif --clock-start 23:59:40 --raw || fail "a show across midnight"
[ "$(stat -c %a show.gif)" = 644 ] || fail "new file mode $(stat -c %a show.gif), expected 644"
(umask 027 && "$intro" --record private.gif --raw "${clock[@]}") || fail "--record under umask 027"
[ "$(stat -c %a private.gif)" = 640 ] || fail "mode under umask 027 is $(stat -c %a private.gif)"
chmod 600 again.gif && "$intro" --record again.gif --raw "${clock[@]}" || fail "replacing a file"
[ "$(stat -c %a again.gif)" = 600 ] || fail "a replaced file's mode became $(stat -c %a again.gif)"

ln -s again.gif link.gif && "$intro" --record link.gif "${clock[@]}" || fail "recording through a symbolic link"
[ -L link.gif ] && cmp -s again.gif show.gif || fail "the link was replaced, or its file not written"
"$intro" --record raw.gif --raw "${clock[@]}" || fail "--record --raw"
ln again.gif hard.gif && "$intro" --record hard.gif --raw "${clock[@]}" || fail "recording into a hard link"
[ "$(stat -c %i again.gif)" = "$(stat -c %i hard.gif)" ] && cmp -s again.gif raw.gif ||
  fail "the other name of a hard-linked file does not show the new recording"
rm hard.gif

# Every name the file system takes, up to its 255 bytes, new or replaced; a longer one is refused.
mkdir names
for length in 249 255; do
  name=names/$(printf 'c%.0s' $(seq $((length - 4)))).gif
  for run in new replacing; do
    "$intro" --record "$name" --raw "${clock[@]}" 2>err && cmp -s "$name" raw.gif ||
      fail "a $length-byte name, $run: $(cat err)"
  done
  expect_only names "${name#names/}"
  rm "$name"
done
expect_failure "$(printf 'c%.0s' {1..252}).gif" "File name too long" \
  --record "names/$(printf 'c%.0s' {1..252}).gif"
expect_only names

ln -s loop2 loop1 && ln -s loop1 loop2
expect_failure loop1 "Too many levels of symbolic links" --record loop1
[ "$(readlink loop1) $(readlink loop2)" = "loop2 loop1" ] || fail "a loop of links was replaced"

# --- screenshots: one PNG, the same picture as the GIF shows then ---
"$intro" --screenshot title.png --at 3 "${clock[@]}" || fail "--screenshot"
"$python" - show.gif title.png <<'PY' || fail "the screenshot at 3 s differs from the GIF's picture then"
import sys
from PIL import Image
gif, png = Image.open(sys.argv[1]), Image.open(sys.argv[2])
assert png.format == "PNG" and png.size == (640, 480), (png.format, png.size)
t = 0
for i in range(gif.n_frames):
    gif.seek(i)
    if t <= 3000 < t + gif.info["duration"]:
        break
    t += gif.info["duration"]
a, b = gif.convert("RGB"), png.convert("RGB")
assert a.tobytes() == b.tobytes()
assert len(set(b.getdata())) > 2, "the title is on it"
PY
"$intro" --screenshot raw.png --at 3 --raw "${clock[@]}" || fail "--screenshot --raw"
raw_size=$("$python" -c 'import sys; from PIL import Image; print(*Image.open(sys.argv[1]).size)' raw.png)
[ "$raw_size" = "320 200" ] || fail "raw screenshot is $raw_size"

# --- pipes and devices are written directly, never replaced ---
"$intro" --record /dev/stdout "${clock[@]}" | cat >piped.gif
cmp -s piped.gif show.gif || fail "--record /dev/stdout through a pipe differs"
"$intro" --record /dev/stdout "${clock[@]}" >redirected.gif
cmp -s redirected.gif show.gif || fail "--record /dev/stdout into a file differs"
expect_failure /dev/full "disk is full" --record /dev/full "${clock[@]}"
[ -c /dev/full ] || fail "/dev/full is no longer a device"
expect_failure /dev/full "disk is full" --screenshot /dev/full --at 1

# --- standard output is written as it stands: what it holds stays, the recording goes at its offset ---
for name in - /dev/stdout /proc/self/fd/1; do
  echo IMPORTANT >held.bin
  "$intro" --record "$name" "${clock[@]}" >>held.bin || fail "--record $name appending"
  { echo IMPORTANT; cat show.gif; } | cmp -s - held.bin || fail "--record $name >>held.bin lost what it held"
  { echo header; "$intro" --record "$name" "${clock[@]}"; echo trailer; } >framed.bin
  { echo header; cat show.gif; echo trailer; } | cmp -s - framed.bin ||
    fail "--record $name between two writes to one file is not where they left off"
done
echo IMPORTANT >held.bin
"$intro" --screenshot - --at 3 "${clock[@]}" >>held.bin || fail "--screenshot - appending"
{ echo IMPORTANT; cat title.png; } | cmp -s - held.bin || fail "--screenshot - is not the picture after what was held"
[ ! -e ./- ] || fail "a file named - was written instead of standard output"
status=0
"$intro" --record - "${clock[@]}" >/dev/full 2>err || status=$?
[ "$status" -eq 1 ] && grep -q "^intro: cannot write to standard output: the disk is full" err ||
  fail "--record - on a full device: exit $status, $(cat err)"
# Neither is a screenful: standard output that is a terminal is refused, as compressors do.
for args in "--record -" "--record - --format mp4 --to 1" "--screenshot - --at 3"; do
  status=0
  script -qec "'$intro' $args ${clock[*]}" /dev/null >tty.txt || status=$?
  [ "$status" -eq 2 ] || fail "intro $args on a terminal exited $status, expected 2"
  grep -q "standard output is a terminal" tty.txt || fail "intro $args on a terminal: $(head -c 300 tty.txt | cat -v)"
  [ "$(wc -c <tty.txt)" -lt 1000 ] || fail "intro $args wrote $(wc -c <tty.txt) bytes to a terminal"
done

# --- failures leave nothing behind and damage nothing ---
mkdir box && echo "old contents" >box/kept.gif
expect_failure "$work/none/x.gif" "No such file or directory" --record "$work/none/x.gif"
# A moment the show never reaches is a bad option (exit 2), told before any file is touched.
EXPECT_STATUS=2 expect_failure "--at 500" "after the end of the show" --screenshot box/kept.gif --at 500
expect_failure box "Is a directory" --record box
expect_failure box/kept.gif/x "Not a directory" --record box/kept.gif/x
# A file-size limit (the default recording is about 235 kB): a message, not the limit's signal.
ln box/kept.gif box/twin.gif
for name in new.gif kept.gif twin.gif; do
  file_limit=100 expect_failure "box/$name" "File too large" --record "box/$name"
done
rm box/twin.gif
[ "$(cat box/kept.gif)" = "old contents" ] || fail "a failed run changed an existing file"
expect_only box kept.gif
if [ "$(id -u)" -ne 0 ]; then
  # Root may write anything here; the test that mounts a read-only disk covers it.
  chmod 444 box/kept.gif
  expect_failure box/kept.gif "Permission denied" --record box/kept.gif
  chmod 555 box
  expect_failure box/new.gif "Permission denied" --record box/new.gif
  chmod 755 box
  expect_only box kept.gif
fi

# --- videos: the same failures for every format; standard output through a pipe ---
# A second of video at the default size is 38 to 50 kB: past a limit of 16 kB.
second=(--start-at 8 --to 9)
for ext in mp4 webm mkv; do
  expect_failure "$work/none/x.$ext" "No such file or directory" --record "$work/none/x.$ext" --raw
  mkdir "box.$ext"
  expect_failure "box.$ext" "Is a directory" --record "box.$ext" --raw
  rmdir "box.$ext"
  expect_failure /dev/full "disk is full" --record /dev/full --format "$ext" --raw "${second[@]}"
  file_limit=16 expect_failure "box/kept.$ext" "File too large" --record "box/kept.$ext" "${second[@]}"
done
expect_only box kept.gif
frames_of() { ffprobe -v error -count_frames -select_streams v:0 -show_entries stream=nb_read_frames -of csv=p=0 "$1"; }
for ext in mp4 webm mkv; do
  "$intro" --record "clip.$ext" --to 5 "${clock[@]}" || fail "--record clip.$ext"
  "$intro" --record - --format "$ext" --to 5 "${clock[@]}" | cat >"piped.$ext" || fail "--record - --format $ext"
  [ "$(frames_of "piped.$ext")" = "$(frames_of "clip.$ext")" ] && [ "$(frames_of "clip.$ext")" -gt 10 ] ||
    fail "$ext through a pipe: $(frames_of "piped.$ext") frames, the file has $(frames_of "clip.$ext")"
done
# The whole video is made before it is written: a pipe gets the file's bytes, index at the front.
cmp -s piped.mp4 clip.mp4 || fail "MP4 through a pipe differs from the file"
[ "$(head -c 8 clip.mp4 | tail -c 4)" = ftyp ] || fail "clip.mp4 is no MP4"
"$intro" --record clip.gif --format mp4 --to 1 "${clock[@]}" && [ "$(head -c 8 clip.gif | tail -c 4)" = ftyp ] ||
  fail "--format mp4 did not win over the .gif extension"
"$intro" --record looping.gif --loop --to 1 --raw "${clock[@]}" && grep -q NETSCAPE2.0 looping.gif ||
  fail "--loop did not make a looping GIF"
grep -q NETSCAPE2.0 show.gif && fail "a GIF without --loop loops"

# --- bad options: usage errors, exit 2 ---
for args in "--at 3" "--screenshot x.png" "--record x.gif --scale 0" "--record x.gif --scale 2.5" \
            "--record x.gif --raw --scale 2" "--record x.gif --screenshot y.png --at 1" "--raw" "--at -1 --screenshot x.png" \
            "--record x.avi" "--record x.gif --format avi" "--record x.mp4 --loop" "--record x.gif --fps 30" \
            "--record x.gif --to 1e-9" "--record x.mp4 --to 1e-9"; do
  status=0
  read -r -a words <<<"$args"
  "$intro" "${words[@]}" 2>err >/dev/null || status=$?
  [ "$status" -eq 2 ] || fail "intro $args exited $status, expected 2"
done
[ ! -e x.gif ] && [ ! -e x.png ] && [ ! -e y.png ] && [ ! -e x.avi ] && [ ! -e x.mp4 ] ||
  fail "a bad command line wrote a file"
"$intro" --record x.avi 2>err; grep -q "gif, mp4, webm or mkv" err || fail "an unknown extension's message names no formats: $(cat err)"
# Read whole first: grep -q leaving at its match would cut the writer short.
"$intro" --help >help.txt
grep -q "640 x 480" help.txt || fail "--help does not state the default size"

# --- the progress bar, on a terminal only ---
script -qec "'$intro' --record tty.gif ${clock[*]}" /dev/null >tty.txt || fail "--record on a terminal"
grep -q "recording \[#*\] *[0-9.]* / [0-9.]* s" tty.txt || fail "no progress bar on a terminal: $(cat -v tty.txt)"
grep -q "\[#\+\] " tty.txt || fail "the progress bar does not reach its end: $(cat -v tty.txt)"
cmp -s tty.gif show.gif || fail "the recording made on a terminal differs"

finish "all recorder command-line checks passed"

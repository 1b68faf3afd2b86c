#!/usr/bin/env bash
# Installs the build into a scratch prefix, as `cmake --install` does for a system, and checks
# what lands there with Debian's own checkers: the program runs, the desktop entry and the
# metainfo pass their validators, and every icon is a PNG of its size.
set -euo pipefail
build=${1:?usage: install_test.sh BUILD_DIR}
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" >/dev/null
"$prefix/bin/intro" --headless --clock-start 12:00:00 | grep -q 'ran headless' || fail "the installed intro does not run"
# The video encoder is a private plugin in a folder of the program's own, found from the installed
# program alone.
plugins=$(cd "$prefix" && find . -name video-encoder.so -path '*/lib*/intro/*')
[ -n "$plugins" ] || fail "no video plugin in a private folder: $(cd "$prefix" && find . -name 'video-encoder*')"
"$prefix/bin/intro" --record "$prefix/clip.mp4" --start-at 5 --to 6 --clock-start 12:00:00 ||
  fail "the installed intro records no video"
[ "$(ffprobe -v error -select_streams v:0 -show_entries stream=codec_name -of csv=p=0 "$prefix/clip.mp4")" = h264 ] ||
  fail "the installed intro's clip.mp4 is no H.264 video"
rm "$prefix/clip.mp4"

desktop=$prefix/share/applications/intro.desktop
[ -f "$desktop" ] || fail "no desktop entry"
desktop-file-validate "$desktop" || fail "the desktop entry does not validate"
grep -qx 'Exec=intro --host window' "$desktop" || fail "the desktop entry does not open the window"

metainfo=$(find "$prefix/share/metainfo" -name '*.metainfo.xml')
[ -n "$metainfo" ] || fail "no metainfo"
appstreamcli validate --no-net "$metainfo" >/dev/null || fail "the metainfo does not validate: $(appstreamcli validate --no-net "$metainfo")"

for size in 16 22 24 32 48 64 128 256; do
  icon=$prefix/share/icons/hicolor/${size}x${size}/apps/intro.png
  [ -f "$icon" ] || fail "no ${size}x${size} icon"
  # A PNG's IHDR: the signature, then the width and height as 4-byte big-endian numbers.
  read -r width height < <(od -An -tu1 -j16 -N8 "$icon" |
    awk '{ print $1 * 16777216 + $2 * 65536 + $3 * 256 + $4, $5 * 16777216 + $6 * 65536 + $7 * 256 + $8 }')
  [ "$width" = "$size" ] && [ "$height" = "$size" ] || fail "the ${size}x${size} icon is ${width}x${height}"
done
manual=$prefix/share/man/man6/intro.6.gz
[ -f "$manual" ] || fail "no manual page"
warnings=$(gzip -dc "$manual" | groff -man -ww -z 2>&1) || fail "groff fails on the manual"
[ -z "$warnings" ] || fail "groff warns on the manual: $warnings"
man -l "$manual" 2>/dev/null | grep -q -- '--record FILE' || fail "man -l does not show the options"

# The completion as bash runs it, with bash-completion's helpers, in a folder of sample files.
completion=$prefix/share/bash-completion/completions/intro
[ -f "$completion" ] || fail "no bash completion"
mkdir "$prefix/files" "$prefix/files/sub"
touch "$prefix/files/show.gif" "$prefix/files/shot.png" "$prefix/files/notes.txt"
completes() {
  (cd "$prefix/files" && bash -c '
    source /usr/share/bash-completion/bash_completion
    source "$0"
    COMP_WORDS=(intro "$@"); COMP_CWORD=$#; COMP_LINE="intro $*"; COMP_POINT=${#COMP_LINE}
    _intro intro "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD-1]}"
    printf "%s\n" "${COMPREPLY[@]}" | sort | tr "\n" " "' "$completion" "$@")
}
while IFS='|' read -r words want; do
  read -r -a line <<<"$words"
  [ "${words: -1}" = " " ] && line+=("")
  got=$(completes "${line[@]}")
  [ "$got" = "$want" ] || fail "completing 'intro $words': got '$got', want '$want'"
done <<'CASES'
--rec|--record 
--host |best headless terminal window 
--terminal-draw sym|symbols symbols-16 symbols-256 
--record |show.gif sub 
--screenshot |shot.png sub 
CASES
echo "installed and validated in $prefix"

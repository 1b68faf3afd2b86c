#!/usr/bin/env bash
# Installs the build into a scratch prefix, as `cmake --install` does for a system, and checks
# what lands there with Debian's own checkers: the program runs from PATH and from its desktop
# entry, the desktop entry and the metainfo pass their validators and name each other, every icon
# is a PNG of its size and the small ones read, and man and bash find the manual and the
# completion under the program's own name.
set -euo pipefail
build=${1:?usage: install_test.sh BUILD_DIR}
prefix=$(mktemp -d)
xvfb=""
cleanup() {
  [ -z "$xvfb" ] || kill "$xvfb" 2>/dev/null || true
  rm -rf "$prefix"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

name=vornakel-intro
id=io.github.vornakel.intro
cmake --install "$build" --prefix "$prefix" >/dev/null
export PATH=$prefix/bin:$PATH
[ "$(command -v "$name")" = "$prefix/bin/$name" ] || fail "$name is not on PATH from $prefix/bin"
[ ! -e "$prefix/bin/intro" ] || fail "a command called plain intro is installed"
# The run itself has no output; its note goes to standard error.
"$name" --headless --clock-start 12:00:00 >"$prefix/out" 2>"$prefix/err" || fail "the installed $name does not run"
[ ! -s "$prefix/out" ] || fail "--headless wrote to standard output: $(cat "$prefix/out")"
grep -q 'ran headless for 76.07 s' "$prefix/err" || fail "--headless said: $(cat "$prefix/err")"
"$name" --frobnicate 2>"$prefix/err" && fail "a bad option was taken"
grep -q "^Try '$name --help'" "$prefix/err" || fail "the hint names another command: $(cat "$prefix/err")"
[[ "$("$name" --help)" == "usage: $name "* ]] || fail "the help names another command"
# The video encoder is a private plugin in a folder of the program's own, found from the installed
# program alone.
plugins=$(cd "$prefix" && find . -name video-encoder.so -path "*/lib*/$name/*")
[ -n "$plugins" ] || fail "no video plugin in a private folder: $(cd "$prefix" && find . -name 'video-encoder*')"
[ -f "$prefix/$(dirname "$plugins")/mp4-writer.so" ] || fail "no MP4 writer beside the video plugin"
"$name" --record "$prefix/clip.mp4" --start-at 5 --to 6 --clock-start 12:00:00 ||
  fail "the installed $name records no video"
[ "$(ffprobe -v error -select_streams v:0 -show_entries stream=codec_name -of csv=p=0 "$prefix/clip.mp4")" = h264 ] ||
  fail "the installed $name's clip.mp4 is no H.264 video"
rm "$prefix/clip.mp4"

# The desktop entry, the metainfo and the icons all go by one id, and name the command.
desktop=$prefix/share/applications/$id.desktop
[ -f "$desktop" ] || fail "no desktop entry $id.desktop: $(ls "$prefix/share/applications")"
desktop-file-validate "$desktop" || fail "the desktop entry does not validate"
entry() { sed -n "s/^$1=//p" "$desktop"; }
[ "$(entry Exec)" = "$name --host window" ] || fail "the desktop entry does not open the window: $(entry Exec)"
[ "$(entry Icon)" = "$id" ] || fail "the desktop entry's icon is $(entry Icon)"
metainfo=$prefix/share/metainfo/$id.metainfo.xml
[ -f "$metainfo" ] || fail "no metainfo $id.metainfo.xml: $(ls "$prefix/share/metainfo")"
appstreamcli validate --no-net --pedantic "$metainfo" >/dev/null ||
  fail "the metainfo does not validate: $(appstreamcli validate --no-net --pedantic "$metainfo")"
for want in "<id>$id</id>" "<launchable type=\"desktop-id\">$id.desktop</launchable>" \
  "<binary>$name</binary>" "<project_license>GPL-3.0-or-later</project_license>" "<developer_name>"; do
  grep -qF "$want" "$metainfo" || fail "the metainfo lacks $want"
done
[ "$(grep -c '<screenshot[ >]' "$metainfo")" -ge 3 ] || fail "the metainfo shows fewer than three screenshots"

# Every icon is a PNG of its size; the small ones, where the title's dotted letters would break up,
# keep a third of their pixels lit, and the smallest at least three colours.
for size in 16 22 24 32 48 64 128 256; do
  icon=$prefix/share/icons/hicolor/${size}x${size}/apps/$id.png
  [ -f "$icon" ] || fail "no ${size}x${size} icon"
  /usr/bin/python3 - "$icon" "$size" <<'PY' || fail "the ${size}x${size} icon does not read"
import sys
from PIL import Image
icon = Image.open(sys.argv[1]).convert("RGB")
size = int(sys.argv[2])
assert icon.size == (size, size), f"{icon.size[0]}x{icon.size[1]}"
pixels = list(icon.getdata())
lit = sum(p != (0, 0, 0) for p in pixels) / len(pixels)
colours = len(set(pixels))
if size <= 48:
    assert lit >= 1 / 3, f"{lit:.0%} of its pixels lit"
if size == 16:
    assert colours >= 3, f"{colours} colours"
PY
done
[ -z "$(find "$prefix/share/icons" -name 'intro.png')" ] || fail "an icon called plain intro is installed"

# man finds our page by the command's name, in section 1 (section 6 is for /usr/games).
manual=$prefix/share/man/man1/$name.1.gz
[ -f "$manual" ] || fail "no manual page man1/$name.1.gz"
warnings=$(gzip -dc "$manual" | groff -man -ww -z 2>&1) || fail "groff fails on the manual"
[ -z "$warnings" ] || fail "groff warns on the manual: $warnings"
[ "$(MANPATH=$prefix/share/man man -w "$name")" = "$manual" ] || fail "man $name finds $(MANPATH=$prefix/share/man man -w "$name")"
page=$(MANPATH=$prefix/share/man MANWIDTH=80 man "$name" 2>/dev/null)
for section in SYNOPSIS DESCRIPTION KEYS "EXIT STATUS" ENVIRONMENT FILES EXAMPLES "SEE ALSO"; do
  grep -q "^$section\$" <<<"$page" || fail "the manual has no $section"
done
grep -q -- '--record FILE' <<<"$page" || fail "the manual does not show the options"
for variable in DISPLAY WAYLAND_DISPLAY TERM; do
  grep -q "^ *$variable\b" <<<"$page" || fail "the manual's ENVIRONMENT lacks $variable"
done
told=$(gzip -dc "$manual" | grep -o 'in its address too' | wc -l)
[ "$told" -eq 1 ] || fail "the manual tells what the web page takes $told times, not once"

# The completion as bash runs it, with bash-completion's helpers, in a folder of sample files.
completion=$prefix/share/bash-completion/completions/$name
[ -f "$completion" ] || fail "no bash completion"
mkdir "$prefix/files" "$prefix/files/sub"
touch "$prefix/files/show.gif" "$prefix/files/shot.png" "$prefix/files/notes.txt"
completes() {
  (cd "$prefix/files" && bash -c '
    source /usr/share/bash-completion/bash_completion
    source "$0"
    complete -p vornakel-intro >/dev/null || exit 1
    COMP_WORDS=(vornakel-intro "$@"); COMP_CWORD=$#; COMP_LINE="vornakel-intro $*"; COMP_POINT=${#COMP_LINE}
    _vornakel_intro vornakel-intro "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD-1]}"
    printf "%s\n" "${COMPREPLY[@]}" | sort | tr "\n" " "' "$completion" "$@")
}
while IFS='|' read -r words want; do
  read -r -a line <<<"$words"
  [ "${words: -1}" = " " ] && line+=("")
  got=$(completes "${line[@]}")
  [ "$got" = "$want" ] || fail "completing '$name $words': got '$got', want '$want'"
done <<'CASES'
--rec|--record 
--host |best headless terminal window 
--terminal-draw sym|symbols symbols-16 symbols-256 
--record |show.gif sub 
--screenshot |shot.png sub 
CASES

# From the menu: the desktop entry's command, run as a launcher runs it, opens a window that
# carries its icon and the class the entry names; closing it ends the show with status 0.
# Xvfb picks a free display itself and writes its number, which the read waits for.
mkfifo "$prefix/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$prefix/display" >/dev/null 2>&1 &
xvfb=$!
read -r number <"$prefix/display" || fail "Xvfb did not start"
export DISPLAY=:$number
read -r -a command <<<"$(entry Exec)"
"${command[@]}" >"$prefix/out" 2>"$prefix/err" &
shown=$!
window=$(timeout 60 xdotool search --sync --onlyvisible --class "$(entry StartupWMClass)" | head -n1) ||
  fail "no window of class $(entry StartupWMClass) from the desktop entry: $(cat "$prefix/err")"
# The icon is set once the window is there: wait for it as long as the window stands.
icon() { xprop -id "$window" _NET_WM_ICON 2>/dev/null | head -n1; }
until [[ "$(icon)" == *"Icon (48 x 48)"* ]]; do
  kill -0 "$shown" 2>/dev/null || fail "the show from the desktop entry ended before its window had an icon"
  sleep 0.05
done
xdotool windowclose "$window"
status=0
wait "$shown" || status=$?
[ "$status" -eq 0 ] || fail "the show from the desktop entry ended with $status: $(cat "$prefix/err")"
echo "installed and validated in $prefix"

#!/usr/bin/env bash
# Runs the terminal host in a real terminal emulator (tmux, started here on a private socket) and
# checks what the viewer sees and what is left behind.
#   terminal_host_test.sh INTRO CASE
# CASE: countdown, farewell, end, small-terminal, large-terminal, narrow-status, suspend, resize, signal-INT / signal-TERM / signal-HUP / signal-QUIT,
# or not-a-terminal (standard output to a file; needs no tmux).
set -euo pipefail

intro=$1
case_name=$2
work=$(mktemp -d)
# The server's socket in a folder of this run's own, so that no other server can answer on it.
socket=$work/tmux
columns=100
rows=40
speed=4

tm() { tmux -S "$socket" -f /dev/null "$@"; }
cleanup() {
  tm kill-server 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL ($case_name): $*" >&2
  echo "--- pane:" >&2
  tm capture-pane -p -t show >&2 || true
  exit 1
}

# Waits up to $1 seconds for the command "${@:2}" to succeed.
wait_for() {
  local limit=$1
  shift
  local deadline=$((SECONDS + limit))
  until "$@"; do
    [ $SECONDS -lt $deadline ] || return 1
    sleep 0.1
  done
}

pane() { tm display-message -p -t show "$1"; }
capture() { tm capture-pane -p -t show "$@"; }
type_line() { tm send-keys -t show -l "$1" && tm send-keys -t show Enter; }
file_written() { [ -s "$1" ]; }
in_show() { [ "$(pane '#{alternate_on}')" = 1 ]; }
out_of_show() { [ "$(pane '#{alternate_on}')" = 0 ]; }
at_prompt() { [ "$(capture | grep . | tail -1)" = 'ready$' ]; }

start_shell() {
  # A case may start several shells: the answers of an earlier one must not pass for this one's.
  rm -f "$work/stty-before" "$work/stty-after" "$work/stty-suspended" "$work/status"
  # The program is found on PATH, so that the typed command line is as short wherever the build
  # is: a line that nearly fills the pane is reflowed by a resize, and the prompt after the show
  # lands on its end. Without history the shell writes no file into the work folder as it ends,
  # which may be while the folder is removed.
  tm new-session -d -s show -x "$columns" -y "$rows" \
    "env -i PATH='$(dirname "$intro")':/usr/bin:/bin HOME='$work' TERM=tmux-256color PS1='ready\$ ' bash --norc --noprofile +o history"
  tm set-option -g window-size manual
  wait_for 10 sh -c "tmux -S '$socket' capture-pane -p -t show | grep -q 'ready'" || fail "no shell prompt"
  type_line "ulimit -c 0; stty -g > $work/stty-before"
  wait_for 10 file_written "$work/stty-before" || fail "the shell did not answer"
}

start_show() {
  type_line "$(basename "$intro") --host terminal --speed $speed --clock-start 12:00:00 $*"
  wait_for 10 in_show || fail "the show did not enter the alternate screen"
}

# The terminal is as it was before the show: main screen, cursor shown, the same modes.
check_restored() {
  local want_status=$1
  wait_for 60 at_prompt || fail "the show did not end"
  # Asked afterwards: an interactive shell drops the rest of a command line after a Ctrl+C.
  type_line "echo \$? > $work/status"
  wait_for 10 file_written "$work/status" || fail "the shell did not answer after the show"
  [ "$(cat "$work/status")" = "$want_status" ] || fail "exit status $(cat "$work/status"), want $want_status"
  [ "$(pane '#{alternate_on}')" = 0 ] || fail "still on the alternate screen"
  [ "$(pane '#{cursor_flag}')" = 1 ] || fail "the cursor is hidden"
  type_line "stty -g > $work/stty-after"
  wait_for 10 file_written "$work/stty-after" || fail "the shell did not answer after the show"
  cmp -s "$work/stty-before" "$work/stty-after" || fail "terminal modes changed: $(cat "$work/stty-before") -> $(cat "$work/stty-after")"
  capture | grep -q 'ready\$ stty -g' || fail "the pane is not back at its shell"
}

# Rows (0-based) of the pane holding anything but default blanks, from a capture with colours.
drawn_rows() { capture -e | awk '/[^ ]/ { print NR - 1 }'; }
picture_drawn() { [ -n "$(drawn_rows)" ]; }
wait_for_picture() { wait_for 10 picture_drawn || fail "no picture drawn"; }
status_line_says() { capture | tail -n 1 | grep -qF -- "$1"; }
size_word_gone() { ! status_line_says 'Too small'; }

case "$case_name" in
  countdown)
    # The countdown runs from about 13 s to 73 s of show time. The terminal is large enough for
    # the status line to say nothing of its size: only the picture changes.
    columns=120
    start_shell
    start_show --start-at 20
    wait_for_picture
    capture > "$work/first"
    changed() { capture > "$work/second" && ! cmp -s "$work/first" "$work/second"; }
    wait_for 5 changed || fail "the countdown did not change between two captures"
    # Only the countdown's rows change: pixel rows 96 to 103, in the middle of the picture.
    while read -r line; do
      [ "$line" -ge $((rows * 2 / 5)) ] && [ "$line" -le $((rows * 3 / 5)) ] ||
        fail "row $line changed, outside the countdown"
    done < <(diff <(cat -n "$work/first") <(cat -n "$work/second") | awk '/^[<>]/ { print $2 - 1 }' | sort -u)
    ;;
  farewell)
    # The 40 x 25 text screen stands centred: here from column 40, row 7 (0-based). It follows
    # the countdown's end at about 73 s, which leaves none of its picture behind; the terminal is
    # large enough for the status line to say nothing of its size meanwhile.
    columns=120
    start_shell
    start_show --start-at 70
    wait_for 20 sh -c "tmux -S '$socket' capture-pane -p -t show | grep -q 'Thanks for watching this intro'" ||
      fail "no farewell text"
    capture > "$work/farewell"
    want_column=$(((columns - 40) / 2))
    want_row=$(((rows - 25) / 2))
    first=$(sed -n "$((want_row + 1))p" "$work/farewell")
    second=$(sed -n "$((want_row + 2))p" "$work/farewell")
    [ "$first" = "$(printf '%*s%s' "$want_column" '' 'Thanks for watching this intro')" ] ||
      fail "first farewell line not at row $want_row, column $want_column: '$first'"
    [ "$second" = "$(printf '%*s%s' "$want_column" '' 'and wasting 1 minute of your time.')" ] ||
      fail "second farewell line not at row $((want_row + 1)), column $want_column: '$second'"
    [ "$(grep -c . "$work/farewell")" = 2 ] || fail "the text screen shows more than the two lines"
    ;;
  end)
    start_shell
    start_show --start-at 70
    check_restored 0
    ;;
  small-terminal)
    # Narrower than the text, neither symbols nor characters show the countdown: the status line
    # says once, in its short form, what would.
    columns=36
    rows=20
    start_shell
    start_show
    wait_for 5 status_line_says 'Too small: use 40 x 15' ||
      fail "no word on the terminal's size: $(capture | tail -n 1)"
    wait_for 10 size_word_gone || fail "the word on the size stays"
    ;;
  large-terminal)
    # At 80 x 24 the countdown is written as text, and at 130 x 45 drawn in symbols: both read.
    for size in 80x24 130x45; do
      columns=${size%x*}
      rows=${size#*x}
      start_shell
      start_show
      for _ in $(seq 30); do
        ! capture | grep -q 'Too small' || fail "a $size terminal was called too small"
        sleep 0.1
      done
      tm kill-server
    done
    ;;
  keys)
    # The player's keys, as a viewer types them: opened paused in the title, Right seeks 5 s on
    # and the status line says where; seeking on to the end shows the farewell; q quits.
    start_shell
    start_show --start-at 3 --paused
    wait_for 10 status_line_says '0:03.00 / 1:16.07  title  paused' || fail "no status line: $(capture | tail -n 1)"
    tm send-keys -t show Right
    wait_for 5 status_line_says '0:08.00 / 1:16.07  credits  paused' || fail "Right: $(capture | tail -n 1)"
    for _ in $(seq 13); do tm send-keys -t show Right; done
    wait_for 10 status_line_says '1:13.00 / 1:16.07  farewell  paused' || fail "to the farewell: $(capture | tail -n 1)"
    capture | grep -q 'Thanks for watching this intro' || fail "no farewell text at 73 s"
    tm send-keys -t show q
    check_restored 0
    ;;
  narrow-status)
    # The status lines fit the pane: at 80 columns and at 40 the position line, the list of keys
    # (quit and the list always named) and the word on the size each stand whole on the bottom row.
    for size in 80x25 40x25; do
      columns=${size%x*}
      rows=${size#*x}
      start_shell
      start_show --start-at 3 --paused --loop --speed 0.125
      if [ "$columns" = 80 ]; then
        want_position='0:03.00 / 1:16.07  title  paused  speed 0.125  loop'
      else
        want_position='0:03.00  paused  speed 0.125  loop'
      fi
      wait_for 10 status_line_says "$want_position" || fail "$size: position line: $(capture | tail -n 1)"
      tm send-keys -t show '?'
      wait_for 5 status_line_says 'q/Esc quit  ? keys' || fail "$size: list of keys: $(capture | tail -n 1)"
      [ "$(capture | LC_ALL=C.UTF-8 wc -L)" -lt "$columns" ] || fail "$size: a line fills the pane"
      tm send-keys -t show q
      check_restored 0
      tm kill-server
    done
    ;;
  signal-*)
    # Mid-countdown, while the show writes a frame at every change.
    signal=${case_name#signal-}
    start_shell
    start_show --start-at 20
    wait_for_picture
    if [ "$signal" = INT ]; then
      tm send-keys -t show C-c
    else
      show_pid=$(pgrep -P "$(pane '#{pane_pid}')") || fail "no show process under the shell"
      kill -s "$signal" "$show_pid" || fail "could not send SIG$signal to $show_pid"
    fi
    check_restored $((128 + $(kill -l "$signal")))
    ;;
  suspend)
    # The show's clock stands while it is suspended: 12 s of show time (3 s of wall time) are
    # left after fg.
    start_shell
    start_show --start-at 64
    wait_for_picture
    tm send-keys -t show C-z
    wait_for 10 at_prompt || fail "Ctrl+Z did not hand the terminal back"
    out_of_show || fail "Ctrl+Z did not leave the alternate screen"
    [ "$(pane '#{cursor_flag}')" = 1 ] || fail "the cursor is hidden while suspended"
    type_line "stty -g > $work/stty-suspended"
    wait_for 10 file_written "$work/stty-suspended" || fail "the shell did not answer while suspended"
    cmp -s "$work/stty-before" "$work/stty-suspended" || fail "terminal modes changed while suspended"
    type_line "fg"
    wait_for 10 in_show || fail "fg did not enter the alternate screen again"
    wait_for 5 sh -c "[ -n \"\$(tmux -S '$socket' capture-pane -p -e -t show | tr -d ' \n')\" ]" ||
      fail "the picture was not drawn again after fg"
    check_restored 0
    ;;
  resize)
    # In the countdown (up to about 73 s): the logo at x 100 to 227, y 40 to 55, the digits at y 96
    # to 103.
    start_shell
    start_show --start-at 58
    wait_for_picture
    columns=60
    rows=30
    tm resize-window -t show -x "$columns" -y "$rows"
    # Fitted again, the picture is 60 x 23 cells from row 3, the logo's left edge at column 19 on
    # rows 7 to 9. Left as it was (100 x 38 from row 1), the logo would start at column 31. Solid
    # colour is drawn as blanks, so the colour changes of a capture with escapes tell where it is.
    picture_refitted() {
      read -r top left < <(capture -e | awk '
        /\033/ { if (top == "") top = NR - 1
                  if (NR - 1 >= 6 && NR - 1 <= 10) { edge = index($0, "\033") - 1; if (left == "" || edge < left) left = edge } }
        END { print top, left }')
      [ -n "$left" ] && [ "$top" -eq 3 ] && [ "$left" -ge 17 ] && [ "$left" -le 21 ]
    }
    wait_for 10 picture_refitted || fail "picture not fitted to the pane: from row $top, logo from column $left"
    [ "$(capture | LC_ALL=C.UTF-8 wc -L)" -le "$columns" ] || fail "a line is wider than the pane"
    check_restored 0
    ;;
  not-a-terminal)
    for host in best terminal; do
      status=0
      "$intro" --host "$host" --speed 100 > "$work/out" 2> "$work/err" < /dev/null || status=$?
      [ "$status" -ne 0 ] || fail "--host $host: exit status 0 without a terminal"
      [ ! -s "$work/out" ] || fail "--host $host: wrote to standard output: $(head -c 200 "$work/out")"
      grep -q 'not a terminal' "$work/err" || fail "--host $host: no clear message: $(cat "$work/err")"
    done
    ;;
  *)
    echo "unknown case $case_name" >&2
    exit 2
    ;;
esac
echo "ok ($case_name)"

#!/usr/bin/env bash
# The tools as a test or a person runs them: format_numbers' rule for a line, and what both tools
# do when they cannot read their input, cannot write their output, or are given a moment that is
# no number of seconds.
# usage: tools_test.sh FORMAT_NUMBERS FRAME_AT
set -u
export format_numbers=$1 frame_at=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

hundred_zeros=$(printf '0%.0s' {1..100})
# One line each, as printf writes the part before the first '|' (a line end follows it), and what
# format_numbers makes of it: the item it prints, or "bad " and the line as its message shows it.
lines=(
  '3f800000|[ 1 ]'
  '3F800000|[ 1 ]'
  '0|[ 0 ]'
  '00000001|[ 1.401298E-45 ]'
  '7fc00000|not finite'
  '3f800000\r|[ 1 ]'
  '|bad ""'
  '-0|bad "-0"'
  ' 3f800000|bad " 3f800000"'
  '3f800000 |bad "3f800000 "'
  '+3f800000|bad "+3f800000"'
  '0x3f800000|bad "0x3f800000"'
  '123456789|bad "123456789"'
  '3f80\0garbage|bad "3f80\x00garbage"'
  '3f800000\r\r|bad "3f800000\r"'
  '3f\r800000|bad "3f\r800000"'
  'caf\xe9\t|bad "caf\xe9\t"'
  '"\\|bad "\"\\"'
  "$hundred_zeros|bad \"${hundred_zeros:0:40}\"... (100 bytes)"
)

check_lines() {
  local row input outcome number=0
  : >"$work/in" >"$work/want.out" >"$work/want.err"
  for row in "${lines[@]}"; do
    input=${row%%|*} outcome=${row#*|} number=$((number + 1))
    # shellcheck disable=SC2059 # the input's escapes are printf's to expand
    printf -- "$input\n" >>"$work/in"
    case $outcome in
      bad\ *)
        echo "format_numbers: line $number: not 1 to 8 hex digits: ${outcome#bad }" >>"$work/want.err"
        ;;
      *) echo "$outcome" >>"$work/want.out" ;;
    esac
  done
  printf '40000000' >>"$work/in"  # a last line without a line end still counts
  echo '[ 2 ]' >>"$work/want.out"
  local status=0
  "$format_numbers" <"$work/in" >"$work/out" 2>"$work/err" || status=$?
  [ "$status" -eq 1 ] || fail "format_numbers with bad lines exited $status, wanted 1"
  cmp -s "$work/out" "$work/want.out" ||
    fail "format_numbers printed other items:$(diff "$work/want.out" "$work/out" | sed 's/^/\n  /')"
  cmp -s "$work/err" "$work/want.err" ||
    fail "format_numbers said other things:$(diff "$work/want.err" "$work/err" | sed 's/^/\n  /')"
}

# Failures: the exit status wanted, what stderr must say, and the shell command; stdout must stay
# empty where it is not what fails.
failures_table=(
  '1|format_numbers: cannot write to standard output: No space left on device|echo 3f800000 | "$format_numbers" >/dev/full'
  '1|format_numbers: cannot write to standard output: No space left on device|yes 3f800000 | head -n 100000 | "$format_numbers" >/dev/full'
  '1|frame_at: cannot write to standard output: No space left on device|"$frame_at" clock-start=12:00:00 1 >/dev/full'
  '1|format_numbers: cannot read standard input: Is a directory|"$format_numbers" </'
  "2|frame_at: bad moment 'nan': expected seconds|\"\$frame_at\" clock-start=12:00:00 nan"
  "2|frame_at: bad moment 'inf': expected seconds|\"\$frame_at\" clock-start=12:00:00 inf"
  "2|frame_at: bad moment '-inf': expected seconds|\"\$frame_at\" clock-start=12:00:00 -inf"
  '2|frame_at: moment 1e300 lies outside the show|"$frame_at" clock-start=12:00:00 1e300'
  '2|frame_at: moment -1e300 lies outside the show|"$frame_at" clock-start=12:00:00 -1e300'
)

check_failures() {
  local row command code message status
  for row in "${failures_table[@]}"; do
    code=${row%%|*} row=${row#*|}
    message=${row%%|*} command=${row#*|}
    status=0
    bash -c "$command" >"$work/out" 2>"$work/err" || status=$?
    [ "$status" -eq "$code" ] || fail "$command: exit $status, wanted $code: $(cat "$work/err")"
    [ "$(cat "$work/err")" = "$message" ] || fail "$command: said '$(cat "$work/err")', wanted '$message'"
    [ ! -s "$work/out" ] || fail "$command: wrote to stdout: $(head -c 200 "$work/out")"
  done
}

check_lines
check_failures
[ "$failures" -eq 0 ] && echo "all tool cases pass"
exit $((failures > 0))

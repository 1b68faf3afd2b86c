# What the recorder's test scripts share, sourced with INTRO as $1: a work folder to run in,
# removed at the end (after the script's own `on_exit`, when it has one), failures counted, and
# the checks that a run fails as it should and leaves nothing behind.
set -uo pipefail
intro=$1
python=/usr/bin/python3  # Debian's, which has python3-pil
skip=77                  # CTest's status for a skipped test, as the tests are registered
work=$(mktemp -d)
on_exit() { :; }
trap 'on_exit; chmod -R u+w "$work"; rm -rf "$work"' EXIT
cd "$work"
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# Skips the script, saying why, when it does not run as root.
need_root() {
  if [ "$(id -u)" -ne 0 ]; then
    echo "skipped: $1 needs root"
    exit $skip
  fi
}

# Runs intro with the given arguments, under a file-size limit of $file_limit kB when it is set.
run_intro() { (ulimit -f "${file_limit:-unlimited}" && exec "$intro" "$@"); }

# Runs intro with the given arguments, expecting failure: exit status 1 (EXPECT_STATUS when set)
# and a message on stderr that names `path` and contains `reason`.
expect_failure() {
  local path=$1 reason=$2; shift 2
  local status=0 want=${EXPECT_STATUS:-1}
  run_intro "$@" 2>err >out || status=$?
  [ "$status" -eq "$want" ] || fail "intro $* exited $status, expected $want"
  grep -qF -- "$path" err || fail "intro $*: message does not name $path: $(cat err)"
  grep -qiF -- "$reason" err || fail "intro $*: message does not say '$reason': $(cat err)"
}

# No file but the ones named is left in the folder: no temporary file stays behind.
expect_only() {
  local folder=$1; shift
  local left
  left=$(cd "$folder" && ls -A | sort | tr '\n' ' ')
  [ "$left" = "$( (($#)) && printf '%s\n' "$@" | sort | tr '\n' ' ')" ] ||
    fail "$folder holds '$left', expected '$*'"
}

# Ends the script: $1 when every check passed, and the status that says whether they did.
finish() {
  [ "$failures" -eq 0 ] && echo "$1"
  exit $((failures > 0))
}

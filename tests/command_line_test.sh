#!/usr/bin/env bash
# The program as a user starts it: exit codes, and which stream says what.
set -u
intro=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# expect CODE STDOUT-PATTERN STDERR-PATTERN ARGS...: an empty pattern means that stream stays empty.
expect() {
  local code=$1 out=$2 err=$3
  shift 3
  "$intro" "$@" >"$work/out" 2>"$work/err" </dev/null
  local got=$?
  local why=""
  [ "$got" -eq "$code" ] || why="exit $got, wanted $code"
  if [ -z "$out" ]; then [ -s "$work/out" ] && why="$why; stdout not empty"
  else grep -q -E -- "$out" "$work/out" || why="$why; stdout lacks /$out/"; fi
  if [ -z "$err" ]; then [ -s "$work/err" ] && why="$why; stderr not empty"
  else grep -q -E -- "$err" "$work/err" || why="$why; stderr lacks /$err/"; fi
  if [ -n "$why" ]; then
    echo "FAIL: intro $*: $why"
    sed 's/^/  stdout: /' "$work/out" | head -5
    sed 's/^/  stderr: /' "$work/err" | head -5
    failures=$((failures + 1))
  fi
}

expect 0 "^usage: $intro \\[OPTION\\]" '' --help
expect 0 '^vornakel-intro [0-9]+\.[0-9]+\.[0-9]+( \(git [0-9a-z.-]+\))?$' '' --version
expect 0 '^window: SDL [0-9]+\.[0-9]+\.[0-9]+$' '' --version
expect 0 '^terminal: libchafa [0-9.]+, ncurses [0-9.]+$' '' --version
expect 0 '^recordings: giflib [0-9.]+, libpng [0-9.]+, libavcodec [0-9.]+, libavformat [0-9.]+, x264 [0-9]+, libvpx [0-9.]+$' '' --version
# The headless run has no output; how long it ran is a note on standard error.
expect 0 '' '^intro: the show ran headless for 7[0-9]\.[0-9]+ s' --headless
expect 0 '' 'ran headless' --headless --clock-start 23:59:30 --pace 0
expect 2 '' "unknown option '--frobnicate'.*" --frobnicate
expect 2 '' "^Try '$intro --help'" --frobnicate
expect 2 '' "invalid value 'fast' for --speed" --speed fast
expect 2 '' "needs a value" --headless --clock-start
expect 2 '' "invalid value '25:00:00'" --headless --clock-start 25:00:00
expect 2 '' "unexpected argument 'now'" --headless now

# What fails to reach standard output is an error too: here a full disk.
for args in --help --version; do
  status=0
  "$intro" "$args" >/dev/full 2>"$work/err" </dev/null || status=$?
  want="intro: cannot write to standard output: No space left on device"
  if [ "$status" -ne 1 ] || [ "$(cat "$work/err")" != "$want" ]; then
    echo "FAIL: intro $args >/dev/full: exit $status, said '$(cat "$work/err")'; wanted 1, '$want'"
    failures=$((failures + 1))
  fi
done

# A desktop that does not answer: our own message alone, no library's complaint (libwayland's of a
# missing XDG_RUNTIME_DIR) before it. The X display is a TCP port on this machine that is bound
# here and never listened on: it refuses every connection, and no X server can take it meanwhile,
# whatever displays the machine runs.
status=0
/usr/bin/python3 - "$intro" "$work/err" <<'PY' || status=$?
import os, socket, subprocess, sys
intro, err = sys.argv[1:]
with socket.socket() as port:
    port.bind(("127.0.0.1", 0))
    display = port.getsockname()[1] - 6000  # X's TCP ports start at 6000
    assert display >= 0, f"port {display + 6000} is below the X ports"
    env = {k: v for k, v in os.environ.items() if k not in ("XDG_RUNTIME_DIR", "WAYLAND_DISPLAY")}
    env["DISPLAY"] = f"127.0.0.1:{display}"
    with open(err, "wb") as stderr:
        run = subprocess.run([intro, "--host", "window"], env=env, stdin=subprocess.DEVNULL,
                             stdout=subprocess.DEVNULL, stderr=stderr)
sys.exit(run.returncode)
PY
if [ "$status" -ne 1 ] || ! head -n1 "$work/err" | grep -q '^intro: cannot show the show here'; then
  echo "FAIL: intro --host window with no X server: exit $status, said: $(head -n2 "$work/err")"
  failures=$((failures + 1))
fi

# When the show cannot be shown, the message offers only what works here: the recordings always,
# a window only where a desktop is named, the terminal only on a terminal that can place its
# cursor, and never the host that was just tried.
/usr/bin/python3 - "$intro" <<'PY' || failures=$((failures + $?))
import os, pty, socket, subprocess, sys
intro = sys.argv[1]
window, terminal = "--host window", "--host terminal"
failures = 0
with socket.socket() as port:
    port.bind(("127.0.0.1", 0))  # never listened on: a desktop named that refuses (see above)
    desktop = {"DISPLAY": f"127.0.0.1:{port.getsockname()[1] - 6000}"}
    cases = [
        # arguments, environment, standard output a terminal, offered, not offered
        ([], {"TERM": "xterm"}, False, [], [window, terminal]),
        ([], {"TERM": "dumb"}, True, [], [window, terminal]),
        ([terminal], {"TERM": "xterm"}, False, [], [window, terminal]),
        ([terminal], {**desktop, "TERM": "xterm"}, False, [window], [terminal]),
        ([window], {**desktop, "TERM": "xterm"}, True, [terminal], [window]),
        ([window], {**desktop, "TERM": "dumb"}, True, [], [window, terminal]),
        ([window], {**desktop, "TERM": "xterm"}, False, [], [window, terminal]),
    ]
    for args, settings, on_terminal, offered, not_offered in cases:
        env = {k: v for k, v in os.environ.items()
               if k not in ("DISPLAY", "WAYLAND_DISPLAY", "XDG_RUNTIME_DIR", "TERM")}
        env.update(settings)
        leader, follower = pty.openpty() if on_terminal else (None, subprocess.DEVNULL)
        run = subprocess.run([intro, *" ".join(args).split()], env=env, stdin=subprocess.DEVNULL, stdout=follower,
                             stderr=subprocess.PIPE)
        if leader is not None:
            os.close(follower)
            os.close(leader)
        said = run.stderr.decode()
        offers = said.partition("What works here:")[2]
        wrong = [f"exit {run.returncode}"] if run.returncode != 1 else []
        wrong += [f"does not offer {o}" for o in offered + ["--record"] if o not in offers]
        wrong += [f"offers {o}" for o in not_offered if o in offers]
        if wrong:
            failures += 1
            print(f"FAIL: intro {' '.join(args)} with {settings}, stdout a terminal: {on_terminal}: "
                  f"{', '.join(wrong)}; said: {said.strip()}")
sys.exit(failures)
PY

[ "$failures" -eq 0 ] && echo "all command-line cases pass"
exit "$failures"

#!/usr/bin/env bash
# A recording stopped from outside, by each signal that ends a program, into a new file, over an
# old one, and into a file with a second name: the old file stays byte for byte, nothing else is
# left in the folder, and the exit status is 128 + the signal's number.
# usage: recorder_signals.sh INTRO
source "$(dirname "$0")/recorder_checks.sh"
echo "old contents" >old.txt

# Records into $1 at the largest scale and sends signal $2 once intro has opened its output and
# before its last step (caught there by stopping it), then prints its exit status as a shell
# would. A run that gets past that point first is made again, stopped sooner.
interrupt_recording() {
  "$python" - "$intro" "$1" "$2" <<'PY'
import os, signal, sys, time
intro, target, name = sys.argv[1:]
sent = getattr(signal, "SIG" + name)
folder = os.path.dirname(os.path.abspath(target))
attempts = 10
into_recording = 0.05  # s, halved after each run that got too far; the whole takes about 0.2 s

def contents():
    try:
        with open(target, "rb") as f:
            return f.read()
    except FileNotFoundError:
        return None

old = contents()

def restore():
    if old is None:
        os.remove(target)
    else:
        with open(target, "r+b") as f:  # in place, so that a second name stays one
            f.write(old)
            f.truncate()

def output_open(pid):
    try:
        links = [os.readlink(f"/proc/{pid}/fd/{fd}") for fd in os.listdir(f"/proc/{pid}/fd")]
    except OSError:
        return False
    return any(link == folder or link.startswith(folder + "/") for link in links)

def held(pid):  # the last step, which must not be cut in two, holds the signals it can
    with open(f"/proc/{pid}/status") as status:
        mask = int(next(line for line in status if line.startswith("SigBlk:")).split()[1], 16)
    return mask != 0 if sent == signal.SIGKILL else mask & (1 << (sent - 1)) != 0

def finished(pid):  # its wait status once it has ended, else None
    done, status = os.waitpid(pid, os.WNOHANG)
    return status if done else None

def as_shell_says(status):
    return 128 + os.WTERMSIG(status) if os.WIFSIGNALED(status) else os.WEXITSTATUS(status)

defaults = (signal.SIGINT, signal.SIGTERM, signal.SIGHUP, signal.SIGUSR1, signal.SIGPIPE)
stderr = [(os.POSIX_SPAWN_OPEN, 2, "err", os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o644)]
for attempt in range(attempts):
    pid = os.posix_spawn(intro, [intro, "--record", target, "--scale", "10", "--clock-start",
                                 "12:00:00"], os.environ, file_actions=stderr, setsigdef=defaults)
    status = None
    while status is None and not output_open(pid):
        status = finished(pid)
    if status is None:
        time.sleep(into_recording)
        os.kill(pid, signal.SIGSTOP)
        status = os.waitpid(pid, os.WUNTRACED)[1]
        if os.WIFSTOPPED(status):
            if not held(pid) and contents() == old:
                os.kill(pid, sent)
                os.kill(pid, signal.SIGCONT)
                status = os.waitpid(pid, 0)[1]
                print(as_shell_says(status), open("err").read().strip())
                sys.exit(0)
            os.kill(pid, signal.SIGCONT)
            os.waitpid(pid, 0)
    if contents() != old:
        restore()
    into_recording /= 2
print(f"never caught before its last step in {attempts} runs: its signals were held, or it was done")
PY
}

for kind in new replaced hard-linked; do
  for signal in INT TERM HUP USR1 PIPE KILL; do
    rm -rf box && mkdir box
    names=()
    case $kind in
      replaced) cp old.txt box/out.gif && names=(out.gif) ;;
      hard-linked) cp old.txt box/out.gif && ln box/out.gif box/twin.gif && names=(out.gif twin.gif) ;;
    esac
    result=$(interrupt_recording box/out.gif "$signal")
    want=$((128 + $(kill -l "$signal")))
    [ "${result%% *}" = "$want" ] || fail "$kind, SIG$signal: $result, expected exit status $want"
    expect_only box "${names[@]}"
    for name in "${names[@]}"; do
      cmp -s "box/$name" old.txt || fail "$kind, SIG$signal: $name changed"
    done
  done
done

finish "all interrupted recordings left the old file as it was"

# Sourced by the window benchmarks: a private Xvfb of 1920 x 1080 for this run, its display
# exported for the program; `xvfb` holds its pid and `work` a scratch folder, both for the
# caller's EXIT trap. `now` gives the wall clock in seconds.
work=$(mktemp -d)
exec {display_fd}>"$work/display"
Xvfb -displayfd "$display_fd" -screen 0 1920x1080x24 -nolisten tcp -noreset 2>/dev/null &
xvfb=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
export DISPLAY=":$(head -n1 "$work/display")"
unset WAYLAND_DISPLAY

now() { date +%s.%N; }

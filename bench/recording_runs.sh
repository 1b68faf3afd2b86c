# Sourced by the recording benchmarks with `bench` set to the caller's name: the build's intro and
# raw_frames (BUILD_DIR, default build/release, from the caller's first argument), a scratch
# folder `work` removed on exit, the clock start that makes recordings the same, and the best of
# a few timed runs.
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-$here/build/release}
intro=$build/app/intro
raw_frames=$build/bench/raw_frames
[ -x "$intro" ] && [ -x "$raw_frames" ] || { echo "$bench: build first (cmake --build --preset release)" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
start=12:00:00

seconds_since() { echo "$EPOCHREALTIME $1" | awk '{printf "%.3f", $1 - $2}'; }

# best_of RUNS COMMAND...: the shortest wall time of the runs, in seconds; one run is short enough
# for the machine's noise to show.
best_of() {
  local runs=$1 best="" t t0
  shift
  for _ in $(seq "$runs"); do
    t0=$EPOCHREALTIME
    "$@"
    t=$(seconds_since "$t0")
    best=$(echo "$t ${best:-$t}" | awk '{print ($1 < $2) ? $1 : $2}')
  done
  echo "$best"
}

needs_ffmpeg() {
  command -v ffmpeg >/dev/null || { echo "$bench: needs ffmpeg (apt-get install ffmpeg)" >&2; exit 2; }
}

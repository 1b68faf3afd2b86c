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
echo "installed and validated in $prefix"

#!/usr/bin/env bash
# Builds the Debian package from the build folder, checks it with lintian, unpacks it into a
# scratch root and runs the program found there.
set -euo pipefail
build=$(realpath "${1:?usage: package_test.sh BUILD_DIR}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

(cd "$work" && cpack -G DEB -B "$work/out" --config "$build/CPackConfig.cmake" >/dev/null) ||
  fail "cpack did not build the package"
deb=$(find "$work/out" -maxdepth 1 -name 'intro_*_*.deb')
[ -n "$deb" ] || fail "no intro_VERSION_ARCH.deb"
# One run: its report for the log, its status for the verdict.
status=0
report=$(lintian --fail-on error "$deb" 2>&1) || status=$?
grep -v 'running with root privileges' <<<"$report" >&2 || true
[ "$status" -eq 0 ] || fail "lintian reports errors"
depends=$(dpkg-deb -f "$deb" Depends)
# The video plugin's libraries as well as the program's.
for library in libsdl2 libchafa libgif libpng libavcodec libavformat libavutil; do
  grep -q "$library" <<<"$depends" || fail "Depends lacks $library: $depends"
done

dpkg-deb -x "$deb" "$work/root"
for file in usr/bin/intro usr/share/man/man6/intro.6.gz usr/share/applications/intro.desktop \
  usr/share/bash-completion/completions/intro usr/share/doc/intro/copyright \
  usr/share/doc/intro/changelog.gz usr/share/icons/hicolor/256x256/apps/intro.png; do
  [ -f "$work/root/$file" ] || fail "the package lacks $file"
done
ls "$work/root/usr/share/metainfo/"*.metainfo.xml >/dev/null || fail "the package lacks its metainfo"
"$work/root/usr/bin/intro" --version | grep -q '^intro [0-9]' || fail "the packaged intro has no --version"
"$work/root/usr/bin/intro" --headless --clock-start 12:00:00 | grep -q 'ran headless' ||
  fail "the packaged intro does not run"
plugin=$(cd "$work/root" && find usr/lib -name video-encoder.so -path '*/intro/*')
[ -n "$plugin" ] || fail "the package lacks the video plugin in a private folder"
"$work/root/usr/bin/intro" --record "$work/clip.mp4" --start-at 5 --to 6 --clock-start 12:00:00 &&
  [ "$(head -c 8 "$work/clip.mp4" | tail -c 4)" = ftyp ] || fail "the packaged intro records no video"
echo "$(basename "$deb"): lintian clean, Depends: $depends"

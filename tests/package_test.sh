#!/usr/bin/env bash
# Builds the Debian package from the build folder twice, which must give the same bytes; checks it
# with lintian at its most particular, reads its control fields, unpacks it into a scratch root
# and runs the program found there.
set -euo pipefail
build=$(realpath "${1:?usage: package_test.sh BUILD_DIR}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

name=vornakel-intro
package() {
  (cd "$work" && cpack -G DEB -B "$work/$1" --config "$build/CPackConfig.cmake" >/dev/null) ||
    fail "cpack did not build the package"
  find "$work/$1" -maxdepth 1 -name "${name}_*_*.deb"
}
deb=$(package out)
[ -n "$deb" ] || fail "no ${name}_VERSION_ARCH.deb"
# Each file's time is SOURCE_DATE_EPOCH's, not the moment of packaging.
again=$(package again)
cmp -s "$deb" "$again" || fail "two packages of one build differ: $(sha256sum "$deb" "$again")"

# Every tag lintian knows, information and pedantry included. One run: its report for the log,
# its status for the verdict.
status=0
report=$(lintian -I --pedantic --fail-on error,warning,info,pedantic "$deb" 2>&1) || status=$?
report=$(grep -v 'running with root privileges' <<<"$report" || true)
[ -z "$report" ] || echo "$report" >&2
[ "$status" -eq 0 ] && [ -z "$report" ] || fail "lintian reports on the package"

field() { dpkg-deb -f "$deb" "$1"; }
depends=$(field Depends)
# The video plugin's and its MP4 writer's libraries as well as the program's.
for library in libsdl2 libchafa libgif libpng libavcodec libavformat libavutil; do
  grep -q "$library" <<<"$depends" || fail "Depends lacks $library: $depends"
done
[ "$(field Package)" = "$name" ] || fail "the package is called $(field Package)"
# The project maintains it, in Debian's "Name <address>" form.
[[ "$(field Maintainer)" =~ ^The\ $name\ developers\ \<[^@\ ]+@[^@\ ]+\>$ ]] ||
  fail "the maintainer is $(field Maintainer)"
grep -qi video <<<"$(field Description)" || fail "the description does not name video: $(field Description)"
[ "$(field Section)" = misc ] || fail "the section is $(field Section), for a program in /usr/bin"

dpkg-deb -x "$deb" "$work/root"
for file in usr/bin/$name usr/share/man/man1/$name.1.gz usr/share/applications/io.github.vornakel.intro.desktop \
  usr/share/metainfo/io.github.vornakel.intro.metainfo.xml usr/share/bash-completion/completions/$name \
  usr/share/doc/$name/copyright usr/share/doc/$name/changelog.gz \
  usr/share/icons/hicolor/16x16/apps/io.github.vornakel.intro.png \
  usr/share/icons/hicolor/256x256/apps/io.github.vornakel.intro.png; do
  [ -f "$work/root/$file" ] || fail "the package lacks $file"
done
# Nothing under a name another package of the system may hold.
clashes=$(cd "$work/root" && find . -name 'intro' -o -name 'intro.*' -o -name 'intro.[0-9].gz')
[ -z "$clashes" ] || fail "the package installs plain intro files: $clashes"
copyright=$work/root/usr/share/doc/$name/copyright
grep -q '^License: GPL-3+$' "$copyright" || fail "the copyright file names no GPL-3+"
grep -q 'vgabios' "$copyright" || fail "the copyright file does not tell of the font's origin"
"$work/root/usr/bin/$name" --version | grep -q "^$name [0-9]" || fail "the packaged $name has no --version"
"$work/root/usr/bin/$name" --headless --clock-start 12:00:00 2>&1 | grep -q 'ran headless' ||
  fail "the packaged $name does not run"
plugin=$(cd "$work/root" && find usr/lib -name video-encoder.so -path "*/$name/*")
[ -n "$plugin" ] || fail "the package lacks the video plugin in a private folder"
[ -f "$work/root/$(dirname "$plugin")/mp4-writer.so" ] || fail "the package lacks the MP4 writer beside the video plugin"
"$work/root/usr/bin/$name" --record "$work/clip.mp4" --start-at 5 --to 6 --clock-start 12:00:00 &&
  [ "$(head -c 8 "$work/clip.mp4" | tail -c 4)" = ftyp ] || fail "the packaged $name records no video"
echo "$(basename "$deb"): lintian clean at -I --pedantic, the same bytes twice ($(sha256sum <"$deb" | cut -c1-16)), Depends: $depends"

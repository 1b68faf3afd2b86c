#!/usr/bin/env bash
# The README's gallery is what the program writes now: each picture kept in doc/gallery equals,
# pixel for pixel, the screenshot tools/make_gallery takes with the program built here, and the
# README and the metainfo both show every one of them.
set -euo pipefail
intro=${1:?usage: gallery_test.sh PROGRAM SOURCE_DIR METAINFO}
source_dir=${2:?}
metainfo=${3:?}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

"$source_dir/tools/make_gallery" "$intro" "$work"
kept=$(cd "$source_dir/doc/gallery" && ls)
made=$(cd "$work" && ls)
[ "$kept" = "$made" ] || fail "doc/gallery holds '$kept', the program makes '$made'"
for png in $made; do
  /usr/bin/python3 - "$source_dir/doc/gallery/$png" "$work/$png" <<'PY' ||
import sys
from PIL import Image
kept, made = (Image.open(path).convert("RGB") for path in sys.argv[1:])
sys.exit(kept.size != made.size or kept.tobytes() != made.tobytes())
PY
    fail "doc/gallery/$png is not what the program writes now (tools/make_gallery writes it anew)"
  grep -q "(doc/gallery/$png)\|\"doc/gallery/$png\"" "$source_dir/README.md" || fail "the README does not show $png"
  grep -q "/doc/gallery/$png</image>" "$metainfo" || fail "the metainfo does not show $png"
done
echo "the gallery is what the program writes now:" $made
